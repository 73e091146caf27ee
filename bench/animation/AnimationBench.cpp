// The animation step's share of a frame: 100 controllers advanced one frame, as characters and as props.
#include "platform/animation/AnimationController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/loop/Engine.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace
{
// Times the animation step with Google Benchmark on worlds filled with copies of one object,
// either a jointed character or a bare prop. Each run builds a Bench, which registers the types,
// adds the copies and ticks the engine untimed, so that start-up work stays out of the figures.
// The loop then times OnAnimate alone, or in the last run a whole engine tick.
constexpr float kFrame = 1.0f / 60.0f;

// Reflect publishes Footstep by name; DoNotOptimize keeps the count from being compiled away.
class FootstepCounter : public Component
{
public:
    int steps = 0;
    template <class B> static void Reflect(B& t) { t.Method("Footstep", &FootstepCounter::Footstep); }
    void Footstep() { benchmark::DoNotOptimize(++steps); }
};

// A character: body with two legs and an arm, a two-layer controller and a footstep receiver.
void AddCharacter(World& world, int i)
{
    SceneObject& root = world.CreateObject("Character" + std::to_string(i));
    root.GetTransform().SetLocalPosition({static_cast<float>(i), 0, 0});
    SceneObject& body = world.CreateObject("Body", &root.GetTransform());
    world.CreateObject("LegL", &body.GetTransform());
    world.CreateObject("LegR", &body.GetTransform());
    world.CreateObject("Arm", &body.GetTransform());
    root.AddComponent<AnimationController>().SetController("BenchCharacter");
    root.AddComponent<FootstepCounter>();
}

void AddProp(World& world, int i)
{
    SceneObject& prop = world.CreateObject("Prop" + std::to_string(i));
    prop.AddComponent<AnimationController>().SetController("BenchProp");
}

struct Bench
{
    // Declared before system, which is built on it and so has to be destroyed first.
    Engine engine;
    AnimationSystem system{engine, FUSEBOLT_BENCH_DATA_DIR};

    // Takes any callable of (World&, int), so one fixture serves both kinds of object.
    template <class Add> explicit Bench(Add add, int count)
    {
        engine.AddSystem(system);
        RegisterAnimationTypes();
        TypeRegistry::Global().Register<FootstepCounter>("FootstepCounter");
        for (int i = 0; i < count; ++i)
            add(engine.GetWorld(), i);
        // Past the idle-to-run blend, so the frames measured are the steady state.
        for (int i = 0; i < 30; ++i)
            engine.Tick(kFrame);
    }
};

void BM_AnimateCharacters(benchmark::State& state)
{
    Bench bench(AddCharacter, static_cast<int>(state.range(0)));
    for (auto _ : state)
        bench.system.OnAnimate(kFrame);
    state.SetLabel("two layers, four tracks and a footstep event each");
}
BENCHMARK(BM_AnimateCharacters)->Arg(100);

void BM_AnimateProps(benchmark::State& state)
{
    Bench bench(AddProp, static_cast<int>(state.range(0)));
    for (auto _ : state)
        bench.system.OnAnimate(kFrame);
    state.SetLabel("one layer, one track each");
}
BENCHMARK(BM_AnimateProps)->Arg(100);

// While every character blends from run to idle and back: two states sampled per layer.
void BM_AnimateCharactersBlending(benchmark::State& state)
{
    Bench bench(AddCharacter, static_cast<int>(state.range(0)));
    std::vector<AnimationController*> controllers;
    // AddCharacter puts the controller on the root, so the roots alone yield every controller;
    // collecting them here keeps the lookup out of the timing.
    for (SceneObject* o : bench.engine.GetWorld().RootObjects())
        controllers.push_back(o->GetComponent<AnimationController>());
    int frame = 0;
    for (auto _ : state)
    {
        // The counter moves on before the name is chosen: on frame 0 it is already 1, so Idle
        // starts; on frame 12 it is 13, so Run starts; on frame 24 it is 25, and 25 % 24 is 1, so
        // Idle again.
        if (frame++ % 12 == 0)
            for (auto* c : controllers)
                c->Play(frame % 24 == 1 ? "Idle" : "Run", 0);
        bench.system.OnAnimate(kFrame);
    }
    state.SetLabel("restarting a state every 12 frames");
}
BENCHMARK(BM_AnimateCharactersBlending)->Arg(100);

void BM_FrameWithCharacters(benchmark::State& state)
{
    Bench bench(AddCharacter, static_cast<int>(state.range(0)));
    for (auto _ : state)
        bench.engine.Tick(kFrame);
    state.SetLabel("a whole engine frame");
}
BENCHMARK(BM_FrameWithCharacters)->Arg(100);
} // namespace
