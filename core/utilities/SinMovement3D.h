// SinMovement3D: bobs its object along an axis around the local position it started at.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace Tandrel::Core::Utilities
{
// local position = start + m_Axis * m_Amplitude * sin(timer * m_Frequency). The timer never resets, so
// disabling and enabling again continues the wave where it stopped.
class SinMovement3D : public platform::Component
{
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_Axis", &SinMovement3D::m_Axis);
        t.Field("m_Frequency", &SinMovement3D::m_Frequency);
        t.Field("m_Amplitude", &SinMovement3D::m_Amplitude);
        t.Field("m_UseUnscaledDeltaTime", &SinMovement3D::m_UseUnscaledDeltaTime);
    }

private:
    platform::Vector3 m_Axis{0.0f, 1.0f, 0.0f}; // in the parent's frame; its length scales the swing
    float m_Frequency = 2.0f;                   // radians per second (not hertz)
    float m_Amplitude = 1.0f;
    bool m_UseUnscaledDeltaTime = true;
    platform::Vector3 m_StartPosition; // local position at the first activation
    platform::Ref<platform::Transform> m_Transform;
    float m_Timer = 0.0f; // seconds
};
} // namespace Tandrel::Core::Utilities
