// EffectsSystem: advances particle effects, counts down delayed bombs and moves loose fragments, once a
// frame.
#pragma once

#include "platform/loop/Engine.h"
#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"

#include <vector>

namespace platform
{
class Bomb;
class Breakable;
class ParticleEffect;

// Runs in the animation step (OnAnimate) with the frame's scaled time, so effects follow the time scale and
// see this frame's Update calls (a Play in Update emits in the same frame).
//
// Create it after the engine and destroy it before: it adds itself to the engine's systems (do not add it
// again) and installs itself as the world's EffectsSystem service; effects already switched on are taken in.
class EffectsSystem final : public EngineSystem
{
public:
    explicit EffectsSystem(Engine& engine);
    ~EffectsSystem() override;
    EffectsSystem(const EffectsSystem&) = delete;
    EffectsSystem& operator=(const EffectsSystem&) = delete;

    // Each step, in this order: bombs whose delay has run out explode (in the order they were armed), then
    // every enabled effect on an active object advances (in the order they were enabled).
    void OnAnimate(float dt) override;

    // Effects take part while enabled on an active object (ParticleEffect does this itself).
    void Add(ParticleEffect& effect);
    void Remove(ParticleEffect& effect);
    int EffectCount() const;

    // A bomb that explodes once `delay` seconds of game time have passed, in the effects step.
    void Schedule(Bomb& bomb, float delay);
    int PendingBombCount() const;

    // Breakables take part while switched on (Breakable does this itself), so a bomb need not walk the scene.
    void Add(Breakable& breakable);
    void Remove(Breakable& breakable);
    // The breakables whose box is within `radius` metres of a world point, in the order a walk of the scene
    // meets them (roots in creation order, each tree depth first).
    std::vector<Ref<Breakable>> BreakablesInReach(Vector3 point, float radius) const;

private:
    struct PendingBomb
    {
        Ref<Bomb> bomb;
        double left = 0.0;
    };

    void RunBombs(float dt);
    void RunEffects(float dt);

    Engine& m_Engine;
    std::vector<Ref<ParticleEffect>> m_Effects;
    std::vector<PendingBomb> m_Bombs;
    std::vector<Ref<Breakable>> m_Breakables;
};
} // namespace platform
