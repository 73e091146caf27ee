// What UI hiders cost a frame: 1,000 hiders at rest (the common case: every screen element that is not
// moving), the same number all moving, and a whole frame around them.
#include "core/utilities/CoreUtilitiesTypes.h"
#include "core/utilities/UIHiderAlpha.h"
#include "core/utilities/UIHiderScale.h"
#include "core/utilities/UIHiderTranslation.h"
#include "core/utilities/UIHidersController.h"

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Tandrel::Core::Utilities;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// A canvas of `count` elements, each with a group controller and one hider, kinds in turn.
struct HiderScreen
{
    explicit HiderScreen(int count)
    {
        RegisterCoreUtilitiesTypes();
        engine.AddSystem(input);
        engine.AddSystem(ui);
        platform::World& world = engine.GetWorld();
        platform::SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        for (int i = 0; i < count; ++i)
        {
            platform::SceneObject& o =
                world.CreateObject("Element" + std::to_string(i), &canvas.GetTransform());
            auto& rect = o.AddComponent<platform::UiRect>();
            rect.SetSizeDelta({40, 40});
            rect.SetAnchoredPosition({float(i % 25) * 40 - 500, float(i / 25) * 40 - 800});
            o.AddComponent<platform::UiImage>();
            switch (i % 3)
            {
            case 0:
                o.AddComponent<platform::UiGroup>();
                hiders.push_back(&o.AddComponent<UIHiderAlpha>());
                break;
            case 1:
                hiders.push_back(&o.AddComponent<UIHiderScale>());
                break;
            default:
                hiders.push_back(&o.AddComponent<UIHiderTranslation>());
                break;
            }
            groups.push_back(&o.AddComponent<UIHidersController>());
        }
        // First frames, then long enough for every transition to end.
        engine.Tick(kFrame);
        for (UIHidersController* group : groups)
            group->Show();
        for (int i = 0; i < 60; ++i)
            engine.Tick(kFrame);
    }

    platform::Engine engine;
    platform::Input input{engine};
    platform::UiSystem ui{engine};
    std::vector<UIHider*> hiders;
    std::vector<UIHidersController*> groups;
};

// The hiders' share of a frame at rest: the Update walk over 1,000 idle hiders, nothing else.
void BM_HidersAtRest(benchmark::State& state)
{
    HiderScreen screen(static_cast<int>(state.range(0)));
    platform::World& world = screen.engine.GetWorld();
    for (auto _ : state)
        world.RunUpdates();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HidersAtRest)->Arg(1000);

// For comparison, the engine's own floor: the same walk over 1,000 components whose Update does nothing,
// on the same kind of screen.
class IdleStep : public platform::Component
{
public:
    void Update() override {}
};

void BM_EmptyUpdateFloor(benchmark::State& state)
{
    HiderScreen screen(0);
    platform::World& world = screen.engine.GetWorld();
    platform::SceneObject& canvas = *world.FindByName("Canvas");
    for (int i = 0; i < state.range(0); ++i)
    {
        platform::SceneObject& o = world.CreateObject("Element" + std::to_string(i), &canvas.GetTransform());
        o.AddComponent<platform::UiRect>();
        o.AddComponent<platform::UiImage>();
        o.AddComponent<IdleStep>();
        o.AddComponent<UIHidersController>();
    }
    screen.engine.Tick(kFrame);
    for (auto _ : state)
        world.RunUpdates();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EmptyUpdateFloor)->Arg(1000);

// The same walk while every hider is moving: each frame eases and writes its UI element.
void BM_HidersMoving(benchmark::State& state)
{
    HiderScreen screen(static_cast<int>(state.range(0)));
    platform::World& world = screen.engine.GetWorld();
    bool hidden = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Restarting from the far end keeps them all in mid-transition for every timed walk.
        hidden = !hidden;
        for (UIHider* hider : screen.hiders)
            hidden ? hider->ShowInstantly() : hider->HideInstantly();
        for (UIHidersController* group : screen.groups)
            hidden ? group->Hide() : group->Show();
        state.ResumeTiming();
        world.RunUpdates();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HidersMoving)->Arg(1000);

// A whole headless frame of a screen of 1,000 idle hidden-or-shown elements, for scale.
void BM_HiderScreenFrame(benchmark::State& state)
{
    HiderScreen screen(static_cast<int>(state.range(0)));
    for (auto _ : state)
        screen.engine.Tick(kFrame);
}
BENCHMARK(BM_HiderScreenFrame)->Arg(1000);
} // namespace
