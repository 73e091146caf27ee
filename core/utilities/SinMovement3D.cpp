// SinMovement3D: the start position and the per-frame swing.
#include "core/utilities/SinMovement3D.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

#include <cmath>

namespace Tandrel::Core::Utilities
{
void SinMovement3D::Awake()
{
    m_Transform = platform::Ref<platform::Transform>(GetTransform());
}

void SinMovement3D::Start()
{
    if (m_Transform)
        m_StartPosition = m_Transform->LocalPosition();
}

void SinMovement3D::Update()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time || !m_Transform)
        return;
    // Advanced before the sine, so the first frame already shows a small offset.
    m_Timer += m_UseUnscaledDeltaTime ? time->UnscaledDeltaTime() : time->DeltaTime();
    float offset = m_Amplitude * std::sin(m_Timer * m_Frequency);
    m_Transform->SetLocalPosition(m_StartPosition + m_Axis * offset);
}
} // namespace Tandrel::Core::Utilities
