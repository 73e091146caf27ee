// Rotor3D: spins its object at a constant rate about an axis of the object's own frame.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace Tandrel::Core::Utilities
{
class Rotor3D : public platform::Component
{
public:
    void Awake() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_Axis", &Rotor3D::m_Axis);
        t.Field("m_Speed", &Rotor3D::m_Speed);
        t.Field("m_UseUnscaledDeltaTime", &Rotor3D::m_UseUnscaledDeltaTime);
    }

private:
    platform::Vector3 m_Axis{0.0f, 1.0f, 0.0f}; // in the object's local frame
    float m_Speed = 90.0f;                      // degrees per second
    bool m_UseUnscaledDeltaTime = true;         // spins on while game time is paused
    platform::Ref<platform::Transform> m_Transform;
    // The turn of the last frame: frames of the same length turn by the same quaternion, built once.
    float m_TurnDegrees = 0.0f;
    platform::Vector3 m_TurnAxis;
    platform::Quaternion m_Turn;
    bool m_HasTurn = false;
};
} // namespace Tandrel::Core::Utilities
