// What the UI and input cost a frame: the idle steps, a press's hit test, the drawer's list, events, touches.
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace platform;

namespace
{
// The persistent listeners of BM_SceneEventInvoke reach Hit through the name given in Reflect, so
// that string and the one passed to AddPersistentListener must stay the same.
class Counter : public Component
{
public:
    int hits = 0;
    void Hit() { ++hits; }
    template <class B> static void Reflect(B& t) { t.Method("Hit", &Counter::Hit); }
};

// A game-sized screen: 20 panels of 9 buttons (an image and a label each) under groups, 200+ elements.
struct UiScene
{
    UiScene()
    {
        RegisterUiTypes();
        engine.AddSystem(input);
        engine.AddSystem(ui);
        input.SetScreen({1080, 2340});
        SceneObject& root = engine.GetWorld().CreateObject("Canvas");
        root.AddComponent<Canvas>();
        // Integer division puts the panels in 4 columns and 5 rows: panel 19 has its corner at
        // (810, 1520) and ends at (1070, 1890), inside the 1080 by 2340 screen.
        for (int p = 0; p < 20; ++p)
        {
            SceneObject& panel =
                Box("Panel" + std::to_string(p), root, {float(p % 4) * 270, float(p / 4) * 380}, {260, 370});
            panel.AddComponent<UiGroup>().SetAlpha(0.9f);
            panel.AddComponent<UiImage>();
            for (int b = 0; b < 9; ++b)
            {
                SceneObject& button =
                    Box("Button", panel, {float(b % 3) * 85 + 5, float(b / 3) * 120 + 5}, {80, 110});
                button.AddComponent<UiImage>();
                button.AddComponent<TextLabel>().SetText("x2");
                button.AddComponent<UiButton>();
            }
        }
        // One frame runs here so that the work of a first frame stays out of the timed loops.
        engine.Tick(1.0f / 60.0f);
    }

    // With both anchors and the pivot at zero, `corner` is an offset from the parent's own corner
    // and `size` is the whole size, so the grids above can be worked out by plain multiplication.
    SceneObject& Box(const std::string& name, SceneObject& parent, Vector2 corner, Vector2 size)
    {
        SceneObject& o = engine.GetWorld().CreateObject(name, &parent.GetTransform());
        UiRect& rect = o.AddComponent<UiRect>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(corner);
        return o;
    }

    // Must stay declared before the two systems: members are built in this order, and both take a
    // reference to the engine.
    Engine engine;
    Input input{engine};
    UiSystem ui{engine};
};

// Nothing is queued, and the steps are called directly instead of through Tick, so the rest of a
// frame is not counted.
void BM_IdleUiSteps(benchmark::State& state)
{
    UiScene scene;
    for (auto _ : state)
    {
        scene.input.OnInput();
        scene.ui.OnInput();
        scene.ui.OnUiEvents();
    }
}
BENCHMARK(BM_IdleUiSteps);

void BM_PressHitTest(benchmark::State& state)
{
    UiScene scene;
    // In Box's units the point lies (230, 320) into panel 5, within its button 8, which spans 175
    // to 255 across and 245 to 355 along the other axis.
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.ui.ButtonAt({500, 700}));
}
BENCHMARK(BM_PressHitTest);

void BM_CollectDrawItems(benchmark::State& state)
{
    UiScene scene;
    // Kept outside the loop so that later passes can reuse the storage.
    std::vector<UiDrawItem> items;
    for (auto _ : state)
    {
        scene.ui.CollectDrawItems(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_CollectDrawItems);

void BM_ScreenResizeRelayout(benchmark::State& state)
{
    UiScene scene;
    bool tall = false;
    for (auto _ : state)
    {
        // Two sizes alternate, so from the second pass on each one differs from the size before
        // it.
        tall = !tall;
        scene.input.SetScreen(tall ? Vector2Int{1080, 2340} : Vector2Int{1170, 2532});
        scene.ui.RefreshCanvases();
    }
}
BENCHMARK(BM_ScreenResizeRelayout);

void BM_SceneEventInvoke(benchmark::State& state)
{
    TypeRegistry::Global().Register<Counter>("BenchCounter");
    Engine engine;
    Counter& counter = engine.GetWorld().CreateObject("c").AddComponent<Counter>();
    SceneEvent<> event;
    event.AddPersistentListener(counter, "Hit");
    event.AddPersistentListener(counter, "Hit");
    int calls = 0;
    event.AddListener([&calls] { ++calls; });
    event.AddListener([&calls] { ++calls; });
    for (auto _ : state)
        event.Invoke();
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SceneEventInvoke);

void BM_InputStepTwoFingers(benchmark::State& state)
{
    Engine engine;
    Input input(engine);
    input.Queue({PointerEvent::Kind::Down, 0, {100, 100}});
    input.Queue({PointerEvent::Kind::Down, 1, {300, 300}});
    // Takes in both presses before timing starts, leaving only moves of held fingers in the loop.
    input.OnInput();
    float x = 0;
    for (auto _ : state)
    {
        // The fingers keep drifting, so a move does not repeat the last position: pass 1 gives 101
        // and 299, pass 2 gives 102 and 298.
        x += 1.0f;
        input.Queue({PointerEvent::Kind::Move, 0, {100 + x, 100}});
        input.Queue({PointerEvent::Kind::Move, 1, {300 - x, 300}});
        input.OnInput();
    }
}
BENCHMARK(BM_InputStepTwoFingers);
} // namespace
