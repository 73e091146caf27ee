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
    // Scaling by the frame's length keeps the rate independent of frame rate: at 90 degrees per
    // second, a frame of 0.02 seconds turns the object by 1.8 degrees.
    m_Transform->Rotate(m_Axis, m_Speed * dt);
}
} // namespace Tandrel::Core::Utilities
