// Fragment: holding, releasing and pushing one piece.
#include "platform/effects/Fragment.h"

#include "platform/effects/Breakable.h"
#include "platform/effects/EffectsSystem.h"

namespace platform
{
Vector3 Fragment::WorldSize() const
{
    return GetTransform().LossyScale();
}

void Fragment::Hold()
{
    m_Loose = false;
    m_Velocity = Vector3::Zero();
}

void Fragment::Release()
{
    m_Loose = true;
}

void Fragment::AddImpulse(Vector3 impulse)
{
    if (!m_Loose || !(m_Mass > 0.0f))
        return;
    m_Velocity += impulse / m_Mass;
}

void Fragment::Integrate(float dt, Vector3 gravity)
{
    if (!m_Loose)
        return;
    m_Velocity += gravity * dt;
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + m_Velocity * dt);
}

void Fragment::OnEnable()
{
    if (auto* system = GetWorld().FindService<EffectsSystem>())
        system->Add(*this);
}

void Fragment::OnDisable()
{
    if (auto* system = GetWorld().FindService<EffectsSystem>())
        system->Remove(*this);
}
} // namespace platform
