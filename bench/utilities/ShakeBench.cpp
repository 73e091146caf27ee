// What shakes cost a physics step: 1,000 running shakes spread over 100 shakers, and the churn of
// one-shot shakes that finish and leave their lists.
#include "core/utilities/CoreUtilitiesTypes.h"
#include "core/utilities/Shaker.h"

#include "platform/loop/Engine.h"
#include "platform/math/PerlinNoise.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using Tandrel::Core::Utilities::Shaker;

namespace
{
struct Rig
{
    Rig(int shakers, int shakesEach)
    {
        Tandrel::Core::Utilities::RegisterCoreUtilitiesTypes();
        for (int i = 0; i < shakers; ++i)
        {
            auto& shaker =
                engine.GetWorld().CreateObject("shaker" + std::to_string(i)).AddComponent<Shaker>();
            for (int s = 0; s < shakesEach; ++s)
                shaker.StartShake(1.0f + 0.1f * s, 5.0f, 0.0f);
            all.push_back(&shaker);
        }
        engine.Tick(platform::Time::kFixedStep); // first frames done
    }
    platform::Engine engine;
    std::vector<Shaker*> all;
};

// The shakers' part of one physics step: every FixedUpdate of the step, nothing else.
void BM_ShakeStep(benchmark::State& state)
{
    Rig rig(100, 10);
    for (auto _ : state)
        rig.engine.GetWorld().RunFixedUpdates();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ShakeStep)->Unit(benchmark::kMicrosecond);

// A whole frame of one physics step with the same shakers, to show what the rest of the frame adds.
void BM_ShakeFrame(benchmark::State& state)
{
    Rig rig(100, 10);
    for (auto _ : state)
        rig.engine.Tick(platform::Time::kFixedStep);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ShakeFrame)->Unit(benchmark::kMicrosecond);

// One-shot shakes that run out after a few steps: each step adds one to every shaker and drops the
// finished ones from the front of the lists.
void BM_ShakeChurn(benchmark::State& state)
{
    Rig rig(100, 0);
    for (auto _ : state)
    {
        for (Shaker* shaker : rig.all)
            shaker->ShakeOnce(1.0f, 5.0f, 0.0f, 0.2f);
        rig.engine.GetWorld().RunFixedUpdates();
    }
    state.counters["shakes per shaker"] = static_cast<double>(rig.all.front()->Shakes().size());
}
BENCHMARK(BM_ShakeChurn)->Unit(benchmark::kMicrosecond);
// The noise alone: the 6,000 samples that 1,000 shakes take in a step (two updates of three samples each),
// which is most of what a step costs.
void BM_ShakeNoiseSamples(benchmark::State& state)
{
    float tick = 3.25f;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 2000; ++i)
        {
            sum += platform::PerlinNoise(tick, 0.0f) + platform::PerlinNoise(0.0f, tick) +
                   platform::PerlinNoise(tick, tick);
            tick += 0.05f;
        }
        benchmark::DoNotOptimize(sum);
        tick = 3.25f;
    }
}
BENCHMARK(BM_ShakeNoiseSamples)->Unit(benchmark::kMicrosecond);
} // namespace
