// Rotor3D: the per-frame spin.
#include "core/utilities/Rotor3D.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

namespace Tandrel::Core::Utilities
{
void Rotor3D::Awake()
{
    m_Transform = platform::Ref<platform::Transform>(GetTransform());
}

void Rotor3D::Update()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time || !m_Transform)
        return;
    float dt = m_UseUnscaledDeltaTime ? time->UnscaledDeltaTime() : time->DeltaTime();
    const float degrees = m_Speed * dt;
    if (!m_HasTurn || degrees != m_TurnDegrees || m_Axis != m_TurnAxis)
    {
        m_HasTurn = true;
        m_Turn = platform::Quaternion::AngleAxis(degrees, m_Axis);
        m_TurnDegrees = degrees;
        m_TurnAxis = m_Axis;
    }
    // As Transform::Rotate about a local axis, without building the same turn again.
    m_Transform->SetLocalRotation((m_Transform->LocalRotation() * m_Turn).Normalized());
}
} // namespace Tandrel::Core::Utilities
