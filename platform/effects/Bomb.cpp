// Bomb: finding the breakables in reach and breaking them.
#include "platform/effects/Bomb.h"

#include "platform/effects/Breakable.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/object/World.h"

#include <vector>

namespace platform
{
void Bomb::Explode(float delay)
{
    if (m_Exploded || m_CountingDown)
        return;
    if (!(delay > 0.0f))
        return ExplodeNow();
    auto* system = GetWorld().FindService<EffectsSystem>();
    if (!system)
    {
        Log::Error("Bomb: no effects system counts down its delay; it does not explode", this);
        return;
    }
    m_CountingDown = true;
    system->Schedule(*this, delay);
}

void Bomb::ExplodeNow()
{
    if (m_Exploded)
        return;
    m_Exploded = true;
    m_CountingDown = false;
    const Vector3 at = GetTransform().Position();
    // Every breakable in reach is found before any breaks: breaking adds objects to the world. The effects
    // system knows them; without one the scene is walked, in the same order.
    std::vector<Ref<Breakable>> inReach;
    if (const auto* system = GetWorld().FindService<EffectsSystem>())
        inReach = system->BreakablesInReach(at, m_Radius);
    else
        for (SceneObject* root : GetWorld().RootObjects())
            for (Breakable* b : root->GetComponentsInChildren<Breakable>())
                if (b->DistanceTo(at) <= m_Radius)
                    inReach.emplace_back(*b);
    for (auto& b : inReach)
        if (b)
            b->Break(at, m_Force, m_Radius);
}
} // namespace platform
