// What one physics step costs on a level-sized track: 200 trigger volumes, a kinematic runner with a
// trigger moving through them, the pair diff and the delivery to a listening component.
#include "bench/physics/TrackListener.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereVolume.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace
{
using Listener = bench_physics::TrackListener;

struct Track
{
    static constexpr int kTriggers = 200;
    static constexpr float kSpacing = 2.0f; // metres between track objects
    static constexpr float kSpeed = 8.0f;   // metres per second, the runner's pace

    Engine engine;
    PhysicsWorld physics{engine};
    SceneObject* runner = nullptr;
    Listener* listener = nullptr;

    explicit Track(int sticks)
    {
        World& world = engine.GetWorld();
        SceneObject& level = world.CreateObject("level");
        for (int i = 0; i < kTriggers; ++i)
        {
            // Pick-ups, gates and zones as children of the level, alternating shapes and sizes.
            SceneObject& o = world.CreateObject("object" + std::to_string(i), &level.GetTransform());
            o.GetTransform().SetLocalPosition({kSpacing * static_cast<float>(i), 0.5f, (i % 3 - 1) * 1.5f});
            if (i % 2 == 0)
                o.AddComponent<BoxVolume>().SetSize({0.8f, 1.0f, i % 4 == 0 ? 6.0f : 0.8f});
            else
                o.AddComponent<SphereVolume>().SetRadius(0.4f);
            o.GetComponent<Volume>()->SetIsTrigger(true);
        }
        runner = &world.CreateObject("runner");
        runner->AddComponent<BoxVolume>().SetIsTrigger(true);
        runner->AddComponent<RigidBody>().SetIsKinematic(true);
        listener = &runner->AddComponent<Listener>();
        for (int i = 0; i < sticks; ++i)
        {
            SceneObject& stick = world.CreateObject("stick" + std::to_string(i));
            stick.GetTransform().SetPosition({4.0f * static_cast<float>(i), 1.0f, 0});
            stick.AddComponent<SphereVolume>().SetRadius(0.1f);
            auto& body = stick.AddComponent<RigidBody>();
            body.SetContinuous(true);
            body.SetUseGravity(false);
            body.SetVelocity({20, 0, 0});
        }
        physics.Step(Time::kFixedStep); // builds Bullet's objects
    }

    void Step()
    {
        Vector3 at = runner->GetTransform().Position() + Vector3{kSpeed * Time::kFixedStep, 0, 0};
        if (at.x > kSpacing * kTriggers)
            at.x = -1.0f;
        runner->GetTransform().SetPosition(at);
        physics.Step(Time::kFixedStep);
    }
};

void BM_TrackStep(benchmark::State& state)
{
    Track track(static_cast<int>(state.range(0)));
    for (auto _ : state)
        track.Step();
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(track.listener->events), benchmark::Counter::kAvgIterations);
    state.counters["pairs"] = static_cast<double>(track.physics.TouchingPairCount());
}
// 0: the runner alone among 200 triggers; 4: with four continuous sticks in flight as well.
BENCHMARK(BM_TrackStep)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
} // namespace
