// What a blast costs the frame it happens in: a 3×3×1 wall broken cold, after prebuilding, and held, with its
// pieces joining the physics world.
#include "platform/effects/Bomb.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/effects/EffectsTypes.h"
#include "platform/effects/Fragment.h"
#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace
{
// Each iteration builds a wall, prepares it or leaves it cold, and times only the explosion of a
// bomb placed one unit in front of it. The benchmark's arguments 0, 1 and 2 are cast straight to
// this type, so the order of its values must match them.
enum class Preparation
{
    None,
    Prebuilt,
    Activated
};

void BM_BreakWall(benchmark::State& state)
{
    RegisterEffectsTypes();
    const auto preparation = static_cast<Preparation>(state.range(0));
    Engine engine;
    PhysicsWorld physics(engine);
    EffectsSystem effects(engine);
    World& world = engine.GetWorld();
    SceneObject& bombObject = world.CreateObject("bomb");
    bombObject.GetTransform().SetPosition({0, 1.5f, -1});
    for (auto _ : state)
    {
        state.PauseTiming();
        SceneObject& wallObject = world.CreateObject("wall");
        wallObject.GetTransform().SetPosition({0, 1.5f, 0});
        auto& wall = wallObject.AddComponent<Breakable>();
        wall.SetSize({3, 3, 0.5f});
        if (preparation == Preparation::Prebuilt)
            wall.PrebuildFragments();
        if (preparation == Preparation::Activated)
            wall.Activate(true);
        // The bomb's object lasts the whole run but its component is new in each iteration, so no
        // blast reuses a bomb that has already exploded.
        auto& bomb = bombObject.AddComponent<Bomb>();
        bomb.SetRadius(4.0f);
        state.ResumeTiming();

        bomb.Explode(0.0f);

        state.PauseTiming();
        // The pieces are reached through the wall, so they are destroyed before it; the tick that
        // follows runs with the clock stopped.
        for (Fragment* f : wall.Fragments())
            world.Destroy(f->Object());
        world.Destroy(wallObject);
        world.Destroy(bomb);
        engine.Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BreakWall)->Arg(0)->Arg(1)->Arg(2)->ArgName("prepared")->Unit(benchmark::kMicrosecond);
} // namespace
