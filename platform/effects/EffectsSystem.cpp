// EffectsSystem: the effects step of the frame.
#include "platform/effects/EffectsSystem.h"

#include "platform/effects/Bomb.h"
#include "platform/effects/ParticleEffect.h"

#include <algorithm>

namespace platform
{
namespace
{
// Frame times that add up to a bomb's delay should reach it despite float rounding.
constexpr double kTimeTolerance = 1e-6;

// Entries are cleared rather than erased while a walk may be running; this drops them afterwards.
template <class T> void Compact(std::vector<Ref<T>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

template <class T> void AddOnce(std::vector<Ref<T>>& list, T& item)
{
    for (const auto& r : list)
        if (r.Get() == &item)
            return;
    list.emplace_back(item);
}

template <class T> void Clear(std::vector<Ref<T>>& list, T& item)
{
    for (auto& r : list)
        if (r.Raw() == &item)
            r.Reset();
}
} // namespace

EffectsSystem::EffectsSystem(Engine& engine) : m_Engine(engine)
{
    engine.AddSystem(*this);
    World& world = engine.GetWorld();
    world.SetService<EffectsSystem>(this);
    // Effects switched on before the system existed join now, in scene order.
    for (SceneObject* root : world.RootObjects())
        for (ParticleEffect* effect : root->GetComponentsInChildren<ParticleEffect>())
            if (effect->IsActiveAndEnabled())
                Add(*effect);
}

EffectsSystem::~EffectsSystem()
{
    m_Engine.RemoveSystem(*this);
    if (m_Engine.GetWorld().FindService<EffectsSystem>() == this)
        m_Engine.GetWorld().SetService<EffectsSystem>(nullptr);
}

void EffectsSystem::OnAnimate(float dt)
{
    RunBombs(dt);
    RunEffects(dt);
}

// ---- Particle effects -------------------------------------------------------------------------------------

void EffectsSystem::Add(ParticleEffect& effect)
{
    AddOnce(m_Effects, effect);
}
void EffectsSystem::Remove(ParticleEffect& effect)
{
    Clear(m_Effects, effect);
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

// ---- Bombs ------------------------------------------------------------------------------------------------

void EffectsSystem::Schedule(Bomb& bomb, float delay)
{
    m_Bombs.push_back({Ref<Bomb>(bomb), delay});
}

int EffectsSystem::PendingBombCount() const
{
    return static_cast<int>(
        std::count_if(m_Bombs.begin(), m_Bombs.end(), [](const PendingBomb& b) { return bool(b.bomb); }));
}

void EffectsSystem::RunBombs(float dt)
{
    // Due bombs are taken out first: an explosion may arm further bombs, which count from the next step.
    std::vector<Ref<Bomb>> due;
    for (PendingBomb& pending : m_Bombs)
    {
        pending.left -= dt;
        if (pending.bomb && pending.left <= kTimeTolerance)
        {
            due.push_back(pending.bomb);
            pending.bomb.Reset();
        }
    }
    m_Bombs.erase(
        std::remove_if(m_Bombs.begin(), m_Bombs.end(), [](const PendingBomb& b) { return !b.bomb; }),
        m_Bombs.end());
    for (auto& bomb : due)
        if (bomb)
            bomb->ExplodeNow();
}

} // namespace platform
