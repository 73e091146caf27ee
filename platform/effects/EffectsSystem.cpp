// EffectsSystem: the effects step of the frame.
#include "platform/effects/EffectsSystem.h"

#include "platform/effects/Bomb.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/ParticleEffect.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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
    // Effects and breakables switched on before the system existed join now, in scene order.
    for (SceneObject* root : world.RootObjects())
    {
        for (ParticleEffect* effect : root->GetComponentsInChildren<ParticleEffect>())
            if (effect->IsActiveAndEnabled())
                Add(*effect);
        for (Breakable* breakable : root->GetComponentsInChildren<Breakable>())
            if (breakable->IsActiveAndEnabled())
                Add(*breakable);
    }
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

// ---- Breakables -------------------------------------------------------------------------------------------

namespace
{
// Where a walk of the scene meets a component: its root's id (roots are walked in creation order, which is
// the order of ids), the index of each object below among its siblings, then its place among the object's
// breakables.
std::vector<std::uint64_t> ScenePlace(const Breakable& breakable)
{
    std::vector<std::uint64_t> place;
    const std::vector<Breakable*> own = breakable.Object().GetComponents<Breakable>();
    place.push_back(static_cast<std::uint64_t>(std::find(own.begin(), own.end(), &breakable) - own.begin()));
    const Transform* t = &breakable.GetTransform();
    while (const Transform* parent = t->Parent())
    {
        int index = 0;
        while (index < parent->ChildCount() && parent->GetChild(index) != t)
            ++index;
        place.push_back(static_cast<std::uint64_t>(index));
        t = parent;
    }
    place.push_back(t->Object().Id());
    std::reverse(place.begin(), place.end());
    return place;
}
} // namespace

void EffectsSystem::Add(Breakable& breakable)
{
    AddOnce(m_Breakables, breakable);
}

void EffectsSystem::Remove(Breakable& breakable)
{
    m_Breakables.erase(std::remove_if(m_Breakables.begin(), m_Breakables.end(),
                                      [&](const Ref<Breakable>& r) { return !r || r.Raw() == &breakable; }),
                       m_Breakables.end());
}

std::vector<Ref<Breakable>> EffectsSystem::BreakablesInReach(Vector3 point, float radius) const
{
    std::vector<std::pair<std::vector<std::uint64_t>, Ref<Breakable>>> found;
    for (const auto& ref : m_Breakables)
        if (Breakable* b = ref.Get(); b && b->IsActiveAndEnabled() && b->DistanceTo(point) <= radius)
            found.emplace_back(ScenePlace(*b), ref);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Ref<Breakable>> out;
    out.reserve(found.size());
    for (auto& entry : found)
        out.push_back(std::move(entry.second));
    return out;
}
} // namespace platform
