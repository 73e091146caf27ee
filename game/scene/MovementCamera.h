// MovementCamera: circles its object (a camera) about a vertical axis through where its target stood at
// start, at a steady rate of game time.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

#include <optional>

// The turn moves the object along the circle and turns its facing by the same angle, so a camera that
// looked at the centre keeps looking at it. The centre is fixed at start; later moves of the target do not
// move it. Without a target at start there is no centre, and the camera stands still.
class MovementCamera : public platform::Component
{
public:
    static constexpr float kDegreesPerSecond = 20.0f; // at a speedMove of 1: a full circle in 18 s

    void Start() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("target", &MovementCamera::target);
        t.Field("speedMove", &MovementCamera::speedMove);
    }

    platform::Ref<platform::SceneObject> target; // must be set
    float speedMove = 1.0f;                      // multiplies kDegreesPerSecond; negative turns the other way

private:
    std::optional<platform::Vector3> point; // the target's world position at start
};
