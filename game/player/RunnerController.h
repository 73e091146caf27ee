// RunnerController: turns a finger drag into a sideways speed for a physics-driven runner.
#pragma once

#include "platform/camera/Camera.h"
#include "platform/math/Vector2.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace Tandrel::Runner
{
// Reads the first touch in viewport coordinates of mainCamera: a touch that begins is remembered, a move
// sets the speed to -(speed + sideSpeed * the viewport x travelled), an end resets it to 0. The speed is
// kept between frames. It moves nothing itself.
class RunnerController : public platform::Component
{
public:
    float SidewaysSpeed() const { return _sidewaysSpeed; }

    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("mainCamera", &RunnerController::mainCamera);
        t.Field("forwardSpeed", &RunnerController::forwardSpeed);
        t.Field("sideSpeed", &RunnerController::sideSpeed);
    }

private:
    platform::Ref<platform::Camera> mainCamera; // converts touch positions to viewport coordinates
    float forwardSpeed = 0.0f;                  // units per second
    float sideSpeed = 0.0f;                     // sideways speed per viewport width dragged
    platform::Vector2 _touchLastPos;            // viewport position of the first touch when last seen
    float _sidewaysSpeed = 0.0f;
};
} // namespace Tandrel::Runner
