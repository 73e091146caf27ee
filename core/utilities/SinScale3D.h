// SinScale3D: pulses its object's scale between two sizes on a sine wave.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace Tandrel::Core::Utilities
{
// The pulse starts halfway between the two scales and grows towards m_ToScale first.
class SinScale3D : public platform::Component
{
public:
    void Awake() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_FromScale", &SinScale3D::m_FromScale);
        t.Field("m_ToScale", &SinScale3D::m_ToScale);
        t.Field("m_Frequency", &SinScale3D::m_Frequency);
        t.Field("m_UseUnscaledDeltaTime", &SinScale3D::m_UseUnscaledDeltaTime);
    }

private:
    platform::Vector3 m_FromScale{1.0f, 1.0f, 1.0f};
    platform::Vector3 m_ToScale{2.0f, 2.0f, 2.0f};
    float m_Frequency = 2.0f; // radians per second
    bool m_UseUnscaledDeltaTime = true;
    platform::Ref<platform::Transform> m_Transform;
    float m_Timer = 0.0f; // seconds
};
} // namespace Tandrel::Core::Utilities
