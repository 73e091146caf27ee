// Frame costs of the engine core: idle components, empty updates, and loading a large scene file.
#include "platform/loop/Engine.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace
{
// Measures two costs of the engine core. The frame runs tick an engine holding 10,000 objects with
// one component each, first of a type that overrides nothing and then of one with a near-empty
// Update, so the gap between them shows what the update calls cost. The loading run generates
// scene text once, then parses and builds it in a fresh engine on every iteration.
class Idle : public Component
{
};

class EmptyUpdate : public Component
{
public:
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

// The reflected names have to match the keys MakeScene writes; the fields cover an integer, a
// float, a string and a reference to another object.
class Stored : public Component
{
public:
    int count = 0;
    float speed = 1.0f;
    std::string label;
    Ref<SceneObject> target;
    template <class B> static void Reflect(B& t)
    {
        t.Field("count", &Stored::count)
            .Field("speed", &Stored::speed)
            .Field("label", &Stored::label)
            .Field("target", &Stored::target);
    }
};

template <class T> void FrameWith(benchmark::State& state)
{
    Engine engine;
    for (int i = 0; i < 10000; ++i)
        engine.GetWorld().CreateObject("o").AddComponent<T>();
    // One untimed tick first, so work done only on the first frame is not measured.
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state)
        engine.Tick(1.0f / 60.0f);
    state.SetLabel("10,000 components");
}

void BM_FrameIdleComponents(benchmark::State& state)
{
    FrameWith<Idle>(state);
}
void BM_FrameEmptyUpdates(benchmark::State& state)
{
    FrameWith<EmptyUpdate>(state);
}
BENCHMARK(BM_FrameIdleComponents);
BENCHMARK(BM_FrameEmptyUpdates);

Json MakeScene(int objects)
{
    Json list = Json::array();
    for (int i = 0; i < objects; ++i)
    {
        // Each target is the next object in the list, so it is named before it has been read; the
        // last wraps round, o999 pointing at #o0 when there are 1,000.
        Json o = {{"id", "o" + std::to_string(i)},
                  {"name", "Object " + std::to_string(i)},
                  {"position", {i * 1.0, 0.0, 0.5}},
                  {"components", Json::array({{{"type", "Stored"},
                                               {"count", i},
                                               {"speed", 2.5},
                                               {"label", "thing"},
                                               {"target", "#o" + std::to_string((i + 1) % objects)}}})}};
        // Every tenth object is a root and the nine after it are its children: 37 gets parent o30,
        // while 30 gets none.
        if (i % 10 != 0)
            o["parent"] = "o" + std::to_string(i - i % 10);
        list.push_back(o);
    }
    return Json{{"objects", list}};
}

void BM_LoadSceneFile1000Objects(benchmark::State& state)
{
    TypeRegistry::Global().Register<Stored>("Stored");
    std::string text = MakeScene(1000).dump();
    for (auto _ : state)
    {
        // Built and destroyed inside the loop, so the engine's own set-up and teardown count in
        // the time.
        Engine engine;
        ContentLibrary content(engine.GetWorld(), ".");
        std::vector<std::string> problems;
        Json doc = ParseJsonText(text, "bench.json", problems);
        LoadResult r = ReadObjects(engine.GetWorld(), doc, "bench.json", BuildAs::Scene, content.Sources());
        engine.GetWorld().FinishBuild(r.roots);
        benchmark::DoNotOptimize(r.roots.data());
    }
    state.SetLabel("parse + build + wake, 1,000 objects");
}
BENCHMARK(BM_LoadSceneFile1000Objects)->Unit(benchmark::kMillisecond);
} // namespace
