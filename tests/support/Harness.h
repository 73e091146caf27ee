// A headless game for tests: the whole engine layer (platform::Runtime) with stored settings in a temporary
// folder and recording analytics clients, ticked with fixed frame times.
#pragma once

#include "tests/support/TempFolder.h"

#include "platform/analytics/RecordingAnalyticsClientA.h"
#include "platform/analytics/RecordingAttributionClientB.h"
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fusebolt_test
{
// Builds a complete runtime around a temporary data folder and two recording clients, then lets a
// test drive it by hand. Construction loads the build list; a test then loads a scene, queues
// finger events and calls Tick to advance the engine. The public references are shortcuts into the
// one runtime, so changes made through them and through the runtime are the same changes.
class Harness
{
public:
    explicit Harness(const std::filesystem::path& contentRoot, std::uint64_t seed = 1)
        : runtime(Config(contentRoot, seed)), engine(runtime.engine), content(runtime.content),
          scenes(runtime.scenes), input(runtime.input)
    {
        std::vector<std::string> problems;
        buildListLoaded = runtime.LoadBuildList(problems);
        // ADD_FAILURE does not stop the test, so each problem is reported and buildListLoaded
        // still tells the test whether to go on.
        for (const auto& p : problems)
            ADD_FAILURE() << p;
    }

    // Reopens the settings file, as a new launch would.
    void OpenSettings() { runtime.ReopenSettings(); }
    platform::Settings& Settings() { return *runtime.settings; }

    bool Load(int buildIndex)
    {
        bool ok = scenes.LoadSceneNow(buildIndex);
        // Problems fail the test even when the load itself returns true.
        for (const auto& p : scenes.LastProblems())
            ADD_FAILURE() << p;
        return ok;
    }

    // Every frame gets the same length: Tick(30) advances half a second by default, and a count of
    // zero does nothing.
    void Tick(int frames = 1, float frameSeconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(frameSeconds);
    }

    // A finger as the front-ends feed it: pixel positions, origin bottom-left.
    void Press(float x, float y, int finger = 0)
    {
        Pointer(platform::PointerEvent::Kind::Down, x, y, finger);
    }
    void Drag(float x, float y, int finger = 0) { Pointer(platform::PointerEvent::Kind::Move, x, y, finger); }
    void Release(float x, float y, int finger = 0)
    {
        Pointer(platform::PointerEvent::Kind::Up, x, y, finger);
    }

    platform::World& World() { return engine.GetWorld(); }
    platform::SceneObject* Find(const std::string& name) { return engine.GetWorld().FindByName(name); }

    // Declared before runtime because Config reads the folder and the clients' addresses while
    // runtime is being built; destruction runs in reverse, so the runtime goes before them.
    TempFolder data;
    platform::RecordingAnalyticsClientA clientA;
    platform::RecordingAttributionClientB clientB;
    platform::Runtime runtime;
    platform::Engine& engine;
    platform::ContentLibrary& content;
    platform::Scenes& scenes;
    platform::Input& input;
    bool buildListLoaded = false;

private:
    platform::RuntimeConfig Config(const std::filesystem::path& contentRoot, std::uint64_t seed)
    {
        platform::RuntimeConfig config;
        config.seed = seed;
        config.contentRoot = contentRoot;
        config.dataFolder = data.Root();
        config.clientA = &clientA;
        config.clientB = &clientB;
        return config;
    }
    // Only queues the event; no frame runs until the test calls Tick.
    void Pointer(platform::PointerEvent::Kind kind, float x, float y, int finger)
    {
        platform::PointerEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.position = {x, y};
        input.Queue(e);
    }
};
} // namespace fusebolt_test
