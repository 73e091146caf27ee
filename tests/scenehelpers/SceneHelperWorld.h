// A headless engine for the scene helpers: the camera step, input, a content folder with shared
// materials, a main camera, and objects built from scene JSON through the real loader.
#pragma once

#include "game/scene/SceneTypes.h"
#include "tests/support/Near.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include "platform/ui/UiTypes.h"
#include <filesystem>
#include <string>
#include <vector>

namespace scenehelpers_test
{
constexpr float kFrame = 1.0f / 60.0f;

class SceneHelperWorld
{
public:
    SceneHelperWorld()
        : content(engine.GetWorld(), std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content"),
          input(engine), cameras(engine)
    {
        Tandrel::RegisterSceneHelperTypes();
        platform::RegisterUiTypes();
        engine.AddSystem(input);
        engine.AddSystem(cameras);
    }

    // Builds the objects of a scene file's text and creates them; they get Start in the next frame.
    void Build(const std::string& objects)
    {
        std::vector<std::string> problems;
        platform::Json document =
            platform::ParseJsonText(R"({"objects": [)" + objects + "]}", "case.json", problems);
        for (const auto& p : problems)
            ADD_FAILURE() << p;
        platform::LoadResult result = platform::ReadObjects(World(), document, "case.json",
                                                            platform::BuildAs::Scene, content.Sources());
        for (const auto& p : result.problems)
            ADD_FAILURE() << p;
        World().FinishBuild(result.roots);
    }

    // The main camera, tagged as such, at a world position.
    platform::Transform& AddMainCamera(platform::Vector3 position)
    {
        platform::SceneObject& o = World().CreateObject("Main Camera");
        o.SetTag(platform::Camera::kMainCameraTag);
        o.AddComponent<platform::Camera>();
        o.GetTransform().SetPosition(position);
        return o.GetTransform();
    }

    platform::SceneObject& Find(const std::string& name)
    {
        platform::SceneObject* o = World().FindByName(name);
        EXPECT_NE(o, nullptr) << "no object named " << name;
        return *o;
    }

    void Tick(int frames = 1, float frameSeconds = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(frameSeconds);
    }

    platform::World& World() { return engine.GetWorld(); }

    platform::Engine engine;
    platform::ContentLibrary content;
    platform::Input input;
    platform::CameraSystem cameras;
};

// Scene helpers measure in whole centimetres.
inline ::testing::AssertionResult Near(platform::Vector3 actual, platform::Vector3 expected,
                                       float tolerance = 1e-3f)
{
    return fusebolt_test::Near(actual, expected, tolerance);
}
} // namespace scenehelpers_test
