// EffectsSystem: the effects step of the frame.
#include "platform/effects/EffectsSystem.h"

#include "platform/effects/ParticleEffect.h"

#include <algorithm>

namespace platform
{
namespace
{
// Entries are cleared rather than erased while a walk may be running; this drops them afterwards.
template <class T> void Compact(std::vector<Ref<T>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}
} // namespace

EffectsSystem::EffectsSystem(Engine& engine) : m_Engine(engine)
{
    engine.GetWorld().SetService<EffectsSystem>(this);
}

EffectsSystem::~EffectsSystem()
{
    if (m_Engine.GetWorld().FindService<EffectsSystem>() == this)
        m_Engine.GetWorld().SetService<EffectsSystem>(nullptr);
}

void EffectsSystem::OnAnimate(float dt)
{
    RunEffects(dt);
}

void EffectsSystem::Add(ParticleEffect& effect)
{
    for (const auto& e : m_Effects)
        if (e.Get() == &effect)
            return;
    m_Effects.emplace_back(effect);
}

void EffectsSystem::Remove(ParticleEffect& effect)
{
    for (auto& e : m_Effects)
        if (e.Raw() == &effect)
            e.Reset();
}

int EffectsSystem::EffectCount() const
{
    return static_cast<int>(
        std::count_if(m_Effects.begin(), m_Effects.end(), [](const auto& e) { return bool(e); }));
}

void EffectsSystem::RunEffects(float dt)
{
    // Effects enabled during the walk wait for the next step.
    const size_t count = m_Effects.size();
    for (size_t i = 0; i < count; ++i)
        if (ParticleEffect* effect = m_Effects[i].Get())
            effect->Simulate(dt);
    Compact(m_Effects);
}
} // namespace platform
