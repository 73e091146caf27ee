// A headless engine for the core library's components: input, UI, effects and a content folder, with
// objects built from scene JSON through the real loader and frames ticked with fixed times.
#pragma once

#include "core/utilities/CoreUtilitiesTypes.h"
#include "tests/support/Near.h"

#include "platform/effects/EffectsSystem.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace library_test
{
constexpr float kFrame = 1.0f / 60.0f;
// One frame that holds exactly one physics step.
constexpr float kStepFrame = platform::Time::kFixedStep;

class LibraryScene
{
public:
    explicit LibraryScene(std::uint64_t seed = 1)
        : engine(platform::EngineConfig{seed}),
          content(engine.GetWorld(), std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "library"),
          input(engine), ui(engine), effects(engine)
    {
        Tandrel::Core::Utilities::RegisterCoreUtilitiesTypes();
        engine.AddSystem(input);
        engine.AddSystem(ui);
    }

    // Builds the objects of a scene file's text, as a scene load would, and creates them (Awake and
    // OnEnable); they get Start in the next frame.
    std::vector<platform::SceneObject*> Build(const std::string& json)
    {
        std::vector<std::string> problems;
        platform::Json document = platform::ParseJsonText(json, "case.json", problems);
        for (const auto& p : problems)
            ADD_FAILURE() << p;
        platform::LoadResult result = platform::ReadObjects(World(), document, "case.json",
                                                            platform::BuildAs::Scene, content.Sources());
        for (const auto& p : result.problems)
            ADD_FAILURE() << p;
        World().FinishBuild(result.roots);
        return result.roots;
    }

    platform::SceneObject& Find(const std::string& name)
    {
        platform::SceneObject* o = World().FindByName(name);
        EXPECT_NE(o, nullptr) << "no object named " << name;
        return *o;
    }

    template <class T> T& Get(const std::string& name)
    {
        T* c = Find(name).GetComponent<T>();
        EXPECT_NE(c, nullptr) << name << " lacks the component";
        return *c;
    }

    void Tick(int frames = 1, float frameSeconds = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(frameSeconds);
    }
    // Ticks until `seconds` of real time have passed in frames of `frameSeconds`.
    void RunFor(float seconds, float frameSeconds = kFrame)
    {
        Tick(static_cast<int>(seconds / frameSeconds + 0.5f), frameSeconds);
    }

    platform::World& World() { return engine.GetWorld(); }
    platform::Time& Time() { return engine.GetTime(); }

    platform::Engine engine;
    platform::ContentLibrary content;
    platform::Input input;
    platform::UiSystem ui;
    platform::EffectsSystem effects;
};

using fusebolt_test::Near;
} // namespace library_test
