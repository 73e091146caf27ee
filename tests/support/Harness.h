// A headless game for tests: engine, content, scene loads, stored settings in a temporary folder and
// recording analytics clients, ticked with fixed frame times.
#pragma once

#include "tests/support/TempFolder.h"

#include "platform/analytics/RecordingAnalyticsClientA.h"
#include "platform/analytics/RecordingAttributionClientB.h"
#include "platform/loop/Engine.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/Scenes.h"
#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fusebolt_test
{
class Harness
{
public:
    explicit Harness(const std::filesystem::path& contentRoot, std::uint64_t seed = 1)
        : engine(platform::EngineConfig{seed}), content(engine.GetWorld(), contentRoot), scenes(engine, content)
    {
        engine.AddSystem(scenes);
        OpenSettings();
        engine.GetWorld().SetService<platform::AnalyticsClientA>(&clientA);
        engine.GetWorld().SetService<platform::AttributionClientB>(&clientB);
        std::vector<std::string> problems;
        buildListLoaded = scenes.LoadBuildList(problems);
        for (const auto& p : problems)
            ADD_FAILURE() << p;
    }

    // Reopens the settings file, as a new launch would.
    void OpenSettings()
    {
        settings = std::make_unique<platform::Settings>(data.Path() / "settings.json");
        engine.GetWorld().SetService<platform::Settings>(settings.get());
    }

    bool Load(int buildIndex)
    {
        bool ok = scenes.LoadSceneNow(buildIndex);
        for (const auto& p : scenes.LastProblems())
            ADD_FAILURE() << p;
        return ok;
    }

    void Tick(int frames = 1, float frameSeconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(frameSeconds);
    }

    platform::World& World() { return engine.GetWorld(); }
    platform::SceneObject* Find(const std::string& name) { return engine.GetWorld().FindByName(name); }

    TempFolder data;
    platform::Engine engine;
    platform::ContentLibrary content;
    platform::Scenes scenes;
    std::unique_ptr<platform::Settings> settings;
    platform::RecordingAnalyticsClientA clientA;
    platform::RecordingAttributionClientB clientB;
    bool buildListLoaded = false;
};
} // namespace fusebolt_test
