// EffectsSystem: advances particle effects, counts down delayed bombs and moves loose fragments, once a
// frame.
#pragma once

#include "platform/loop/Engine.h"
#include "platform/object/Ref.h"

#include <vector>

namespace platform
{
class ParticleEffect;

// Runs in the animation step (OnAnimate) with the frame's scaled time, so effects follow the time scale and
// see this frame's Update calls (a Play in Update emits in the same frame). The constructor installs it as
// the world's EffectsSystem service; the front-end adds it to the engine's systems.
class EffectsSystem final : public EngineSystem
{
public:
    explicit EffectsSystem(Engine& engine);
    ~EffectsSystem() override;
    EffectsSystem(const EffectsSystem&) = delete;
    EffectsSystem& operator=(const EffectsSystem&) = delete;

    // Every enabled effect on an active object advances, in the order they were enabled.
    void OnAnimate(float dt) override;

    // Effects join while enabled on an active object (ParticleEffect does this itself).
    void Add(ParticleEffect& effect);
    void Remove(ParticleEffect& effect);
    int EffectCount() const;

private:
    void RunEffects(float dt);

    Engine& m_Engine;
    std::vector<Ref<ParticleEffect>> m_Effects;
};
} // namespace platform
