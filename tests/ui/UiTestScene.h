// A headless UI for tests: engine, input, UI system and a screen canvas, with helpers to build rects and to
// press the screen over real frames.
#pragma once

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <string>

namespace ui_test
{
constexpr float kFrame = 1.0f / 60.0f;

class UiTestScene
{
public:
    // A screen of `screen` pixels and a canvas of one unit per pixel unless the test scales it.
    explicit UiTestScene(platform::Vector2Int screen = {1000, 2000})
    {
        platform::RegisterUiTypes();
        engine.AddSystem(input);
        engine.AddSystem(ui);
        input.SetScreen(screen);
        platform::SceneObject& object = World().CreateObject("Canvas");
        canvas = &object.AddComponent<platform::Canvas>();
        canvas->SetScaleMode(platform::CanvasScaleMode::ConstantPixelSize);
    }

    platform::World& World() { return engine.GetWorld(); }
    platform::SceneObject& CanvasObject() { return canvas->Object(); }

    // A rect under `parent` (the canvas when null), laid out at once.
    platform::UiRect& AddRect(const std::string& name, platform::Vector2 anchorMin,
                              platform::Vector2 anchorMax, platform::Vector2 pivot,
                              platform::Vector2 sizeDelta, platform::Vector2 anchored,
                              platform::SceneObject* parent = nullptr)
    {
        platform::SceneObject& parentObject = parent ? *parent : CanvasObject();
        platform::SceneObject& o = World().CreateObject(name, &parentObject.GetTransform());
        auto& rect = o.AddComponent<platform::UiRect>();
        rect.SetAnchorMin(anchorMin);
        rect.SetAnchorMax(anchorMax);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(sizeDelta);
        rect.SetAnchoredPosition(anchored);
        return rect;
    }

    // A rect of `size` pixels with its bottom-left corner at `corner` of the canvas.
    platform::UiRect& AddBox(const std::string& name, platform::Vector2 corner, platform::Vector2 size,
                             platform::SceneObject* parent = nullptr)
    {
        return AddRect(name, {0, 0}, {0, 0}, {0, 0}, size, corner, parent);
    }

    void Tick(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(kFrame);
    }
    void Down(platform::Vector2 p, int finger = 0)
    {
        input.Queue({platform::PointerEvent::Kind::Down, finger, p});
    }
    void Move(platform::Vector2 p, int finger = 0)
    {
        input.Queue({platform::PointerEvent::Kind::Move, finger, p});
    }
    void Up(platform::Vector2 p, int finger = 0)
    {
        input.Queue({platform::PointerEvent::Kind::Up, finger, p});
    }
    void Cancel(platform::Vector2 p, int finger = 0)
    {
        input.Queue({platform::PointerEvent::Kind::Cancel, finger, p});
    }
    // A press in one frame and a release in a later one.
    void PressAndRelease(platform::Vector2 press, platform::Vector2 release)
    {
        Down(press);
        Tick();
        Up(release);
        Tick();
    }

    platform::Engine engine;
    platform::Input input{engine};
    platform::UiSystem ui{engine};
    platform::Canvas* canvas = nullptr;
};
} // namespace ui_test
