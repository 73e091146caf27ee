// ParticleSystemDeactivater: collecting the effects and the periodic check.
#include "core/utilities/ParticleSystemDeactivater.h"

#include "core/extensions/ObjectExtensions.h"

#include "platform/loop/Time.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

namespace Tandrel::Core::Utilities
{
void ParticleSystemDeactivater::Awake()
{
    m_Timer = 0.0f;
}

void ParticleSystemDeactivater::Start()
{
    // An effect assigned in the scene wins; this object's own is only the fallback.
    if (!m_ParticleSystem)
        m_ParticleSystem = platform::Ref<platform::ParticleEffect>(GetComponent<platform::ParticleEffect>());
    // Direct children only, active or not; grandchildren look after themselves.
    for (platform::Transform* child : GetTransform().Children())
        if (auto* effect = child->Object().GetComponent<platform::ParticleEffect>())
            m_SubParticleSystems.emplace_back(effect);
}

void ParticleSystemDeactivater::Update()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time)
        return;
    m_Timer += time->DeltaTime();
    if (m_Timer < m_Time)
        return;
    // Restarts from zero whatever the check finds, dropping any overshoot: with m_Time at 1 and
    // frames of 0.4 s, the check comes at 1.2 s and the next one 1.2 s later.
    m_Timer = 0.0f;
    // IsNotNull looks at the reference alone, so a main effect that has been destroyed still leads
    // to AnyPlaying, where a child's effect can keep the object active.
    if (Extensions::ObjectExtensions::IsNotNull(m_ParticleSystem) && AnyPlaying())
        return;
    Object().SetActive(false);
}

bool ParticleSystemDeactivater::IsPlaying(const platform::ParticleEffect& particleSystem)
{
    return !particleSystem.IsStopped() || particleSystem.ParticleCount() > 0;
}

bool ParticleSystemDeactivater::AnyPlaying() const
{
    // The Ref's own test is false for a destroyed target, which keeps the dereference after it
    // valid.
    if (m_ParticleSystem && IsPlaying(*m_ParticleSystem))
        return true;
    for (const auto& effect : m_SubParticleSystems)
        if (effect && IsPlaying(*effect))
            return true;
    return false;
}
} // namespace Tandrel::Core::Utilities
