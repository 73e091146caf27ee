// The frame a door is blown open, as a level has it: a 1×3×3 door among 2,000 other objects, its bomb
// exploding and the physics step that follows taking its pieces in. The door is loaded and has had its
// first frame, as it has when the thrown stick reaches it.
#include "platform/effects/Bomb.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/effects/EffectsTypes.h"
#include "platform/loop/Engine.h"
#include "platform/object/World.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace platform;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSceneryTrees = 400; // each a root with four children: a level's ground, pickups and props

void BuildScenery(World& world)
{
    for (int i = 0; i < kSceneryTrees; ++i)
    {
        SceneObject& root = world.CreateDormantObject("tile " + std::to_string(i));
        root.GetTransform().SetPosition({static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
        for (int c = 0; c < 4; ++c)
            world.CreateDormantObject("prop", &root.GetTransform());
        world.FinishBuild({&root});
    }
}

Bomb& BuildDoor(World& world)
{
    SceneObject& root = world.CreateDormantObject("door");
    root.GetTransform().SetPosition({100.0f, 2.0f, 0.0f});
    root.GetTransform().SetLocalScale({0.5f, 4.0f, 5.2f});
    auto& box = root.AddComponent<BoxVolume>();
    box.SetIsTrigger(true);
    auto& door = root.AddComponent<Breakable>();
    door.SetFragmentGrid(1, 3, 3);
    door.SetFragmentMass(2.0f);
    door.SetFragmentLifetime(2.5f);
    door.SetFragmentRestTime(0.15f);
    door.SetFragmentsCollide(false);
    door.SetAnchorBottom(false);
    SceneObject& bombObject = world.CreateDormantObject("bomb");
    bombObject.GetTransform().SetPosition({99.3f, 2.0f, 0.0f});
    auto& bomb = bombObject.AddComponent<Bomb>();
    bomb.SetRadius(3.0f);
    bomb.SetForce(14.0f);
    world.FinishBuild({&root, &bombObject});
    return bomb;
}

void BM_DoorBlastFrame(benchmark::State& state)
{
    RegisterEffectsTypes();
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            Engine engine;
            PhysicsWorld physics(engine);
            EffectsSystem effects(engine);
            World& world = engine.GetWorld();
            BuildScenery(world);
            Bomb& bomb = BuildDoor(world);
            engine.Tick(kFrame);
            state.ResumeTiming();

            bomb.Explode(0.0f);
            engine.Tick(kFrame);

            state.PauseTiming();
            world.ClearScene();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DoorBlastFrame)->Unit(benchmark::kMicrosecond);
} // namespace
