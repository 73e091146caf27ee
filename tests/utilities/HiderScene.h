// A headless engine for the hider and safe-area tests: input, the UI system and a scene file loaded
// through the real scene loader, a recorder that scene events write notes to, and fixed-time frames.
#pragma once

#include "core/utilities/CoreUtilitiesTypes.h"

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/Scenes.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hider_test
{
constexpr float kFrame = 1.0f / 60.0f;

inline std::vector<std::string> g_Notes;

// Scene events and buttons call Note with the text stored in their listener.
class Recorder : public platform::Component
{
public:
    void Note(std::string text) { g_Notes.push_back(std::move(text)); }

    template <class B> static void Reflect(B& t) { t.Method("Note", &Recorder::Note); }
};

class HiderScene
{
public:
    // Loads scenes/<sceneFile> from this folder's hiders content, on a screen of `screen` pixels.
    explicit HiderScene(const std::string& sceneFile, platform::Vector2Int screen = {1000, 2000})
        : content(engine.GetWorld(), std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "hiders"),
          scenes(engine, content)
    {
        Tandrel::Core::Utilities::RegisterCoreUtilitiesTypes();
        platform::TypeRegistry::Global().Register<Recorder>("Recorder");
        g_Notes.clear();
        engine.AddSystem(input);
        engine.AddSystem(ui);
        engine.AddSystem(scenes);
        input.SetScreen(screen);
        scenes.SetBuildList({"scenes/" + sceneFile});
        loaded = scenes.LoadSceneNow(0);
        for (const auto& p : scenes.LastProblems())
            ADD_FAILURE() << p;
    }

    platform::SceneObject& Find(const std::string& name)
    {
        platform::SceneObject* o = World().FindByName(name);
        if (!o)
            throw std::runtime_error("no object named " + name);
        return *o;
    }

    template <class T> T& Get(const std::string& name)
    {
        T* c = Find(name).GetComponent<T>();
        if (!c)
            throw std::runtime_error(name + " lacks the component");
        return *c;
    }

    void Tick(int frames = 1, float frameSeconds = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(frameSeconds);
    }

    // A finger pressing in one frame and lifting in the next, at a screen point.
    void Tap(platform::Vector2 point)
    {
        input.Queue({platform::PointerEvent::Kind::Down, 0, point});
        Tick();
        input.Queue({platform::PointerEvent::Kind::Up, 0, point});
        Tick();
    }

    platform::World& World() { return engine.GetWorld(); }

    platform::Engine engine;
    platform::Input input{engine};
    platform::UiSystem ui{engine};
    platform::ContentLibrary content;
    platform::Scenes scenes;
    bool loaded = false;
};
} // namespace hider_test
