// What particles cost the frame: one step of 1,000 live particles, alone and with emission and deaths.
#include "platform/effects/EffectsSystem.h"
#include "platform/effects/EffectsTypes.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/loop/Engine.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

struct Rig
{
    Engine engine;
    EffectsSystem effects{engine};
    ParticleEffect* effect = nullptr;

    explicit Rig(SimulationSpace space)
    {
        RegisterEffectsTypes();
        SceneObject& o = engine.GetWorld().CreateDormantObject("sparks");
        effect = &o.AddComponent<ParticleEffect>();
        effect->SetSimulationSpace(space);
        effect->SetShape(ParticleShape::Sphere, 0.0f, 0.5f);
        effect->SetGravityModifier(1.0f);
        effect->SetStartSpeed(1.0f, 8.0f);
        engine.GetWorld().FinishBuild({&o});
    }
};

// 1,000 particles that live through the run: the pure ageing and motion step.
void BM_Step1000LiveParticles(benchmark::State& state)
{
    Rig rig(static_cast<SimulationSpace>(state.range(0)));
    rig.effect->SetRateOverTime(0.0f);
    rig.effect->SetStartLifetime(1e9f, 1e9f);
    rig.effect->SetBursts({{0.0f, 1000}});
    rig.effect->Play();
    rig.engine.Tick(kFrame);
    if (rig.effect->ParticleCount() != 1000)
        state.SkipWithError("expected 1,000 live particles");
    for (auto _ : state)
    {
        rig.effects.OnAnimate(kFrame);
        benchmark::DoNotOptimize(rig.effect->ParticleCount());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Step1000LiveParticles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A steady stream: 1,000 live particles, 1,000 born and 1,000 dying each second.
void BM_Step1000ParticleStream(benchmark::State& state)
{
    Rig rig(SimulationSpace::World);
    rig.effect->SetRateOverTime(1000.0f);
    rig.effect->SetStartLifetime(1.0f, 1.0f);
    rig.effect->Play();
    for (int i = 0; i < 120; ++i)
        rig.engine.Tick(kFrame);
    for (auto _ : state)
    {
        rig.effects.OnAnimate(kFrame);
        benchmark::DoNotOptimize(rig.effect->ParticleCount());
    }
    state.counters["live"] = rig.effect->ParticleCount();
}
BENCHMARK(BM_Step1000ParticleStream)->Unit(benchmark::kMicrosecond);

// What the drawer pays to read 1,000 particles in world space.
void BM_Read1000Particles(benchmark::State& state)
{
    Rig rig(SimulationSpace::Local);
    rig.effect->SetRateOverTime(0.0f);
    rig.effect->SetStartLifetime(1e9f, 1e9f);
    rig.effect->SetBursts({{0.0f, 1000}});
    rig.effect->Play();
    rig.engine.Tick(kFrame);
    std::vector<ParticleView> views;
    for (auto _ : state)
    {
        rig.effect->ReadParticles(views);
        benchmark::DoNotOptimize(views.data());
    }
}
BENCHMARK(BM_Read1000Particles)->Unit(benchmark::kMicrosecond);

// A burst far larger than the room for it (200 particles): its frame, setting up the effect included, must
// cost the same whatever its count.
void BM_BurstIntoFullRoom(benchmark::State& state)
{
    for (auto _ : state)
    {
        Rig rig(SimulationSpace::World);
        rig.effect->SetRateOverTime(0.0f);
        rig.effect->SetMaxParticles(200);
        rig.effect->SetBursts({{0.0f, static_cast<int>(state.range(0))}});
        rig.effect->Play();
        rig.effects.OnAnimate(kFrame);
        benchmark::DoNotOptimize(rig.effect->ParticleCount());
    }
}
BENCHMARK(BM_BurstIntoFullRoom)->Arg(200)->Arg(2'000'000)->Arg(2'000'000'000)->Unit(benchmark::kMicrosecond);
} // namespace
