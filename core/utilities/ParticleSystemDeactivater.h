// ParticleSystemDeactivater: switches a particle-effect object off once its effect and its direct
// children's effects have finished.
#pragma once

#include "platform/effects/ParticleEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

#include <vector>

namespace Tandrel::Core::Utilities
{
// Checks every m_Time seconds of game time, so a finished effect may stay up to one interval longer.
// The children's effects are collected once, at the first activation.
class ParticleSystemDeactivater : public platform::Component
{
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_ParticleSystem", &ParticleSystemDeactivater::m_ParticleSystem);
        t.Field("m_Time", &ParticleSystemDeactivater::m_Time);
    }

private:
    // Emitting, or stopped with particles still alive.
    static bool IsPlaying(const platform::ParticleEffect& particleSystem);
    // Whether any effect checked still shows something; an effect destroyed since counts as finished.
    bool AnyPlaying() const;

    platform::Ref<platform::ParticleEffect> m_ParticleSystem; // the main effect; this object's when empty
    float m_Time = 1.0f;                                      // seconds between checks
    float m_Timer = 0.0f;                                     // seconds since the last check
    std::vector<platform::Ref<platform::ParticleEffect>> m_SubParticleSystems; // direct children's effects
};
} // namespace Tandrel::Core::Utilities
