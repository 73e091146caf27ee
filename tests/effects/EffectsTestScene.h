// A small engine with physics and the effects system for effects tests, ticked with 1/60 s frames.
#pragma once

#include "platform/effects/EffectsSystem.h"
#include "platform/effects/EffectsTypes.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <functional>
#include <string>

namespace fusebolt_test
{
class EffectsTestScene
{
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit EffectsTestScene(std::uint64_t seed = 1)
        : engine(platform::EngineConfig{seed}), physics(engine), effects(engine)
    {
        platform::RegisterEffectsTypes();
    }

    void Tick(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(kFrame);
    }

    platform::World& World() { return engine.GetWorld(); }

    // An effect that plays on awake with nothing of its own: no rate, no bursts, still particles that live
    // long and start at the object's origin. `setup` changes what a test is about before the object wakes.
    platform::ParticleEffect& Effect(const std::function<void(platform::ParticleEffect&)>& setup,
                                     platform::Transform* parent = nullptr,
                                     const std::string& name = "effect")
    {
        platform::SceneObject& o = World().CreateDormantObject(name, parent);
        auto& e = o.AddComponent<platform::ParticleEffect>();
        e.SetRateOverTime(0.0f);
        e.SetStartLifetime(100.0f, 100.0f);
        e.SetStartSpeed(0.0f, 0.0f);
        e.SetShape(platform::ParticleShape::Point);
        if (setup)
            setup(e);
        World().FinishBuild({&o});
        return e;
    }

    platform::Engine engine;
    platform::PhysicsWorld physics;
    platform::EffectsSystem effects;
};
} // namespace fusebolt_test
