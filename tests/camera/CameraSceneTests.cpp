// Camera components in scene files: stored fields by their code names, references, and bad values.
#include "tests/camera/CameraTestWorld.h"

#include "platform/scene/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::HasSubstr;

namespace
{
// Loads camera components from JSON text through the same steps in both tests: parse, then
// ReadObjects into the world of a CameraWorld, whose constructor has registered the component
// types that the text names. The good scene goes on to FinishBuild and one frame, which shows that
// the loaded fields and references really steer the camera. The bad one stops after reading and
// looks only at the reported problem.
const char* kScene = R"({"objects": [
  {"id": "player", "position": [10, 0, 0], "rotation": [0, 90, 0]},
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 300,
     "backgroundColor": [0.1, 0.2, 0.3]},
    {"type": "CameraBrain", "defaultBlend": 0.25}]},
  {"id": "running", "components": [
    {"type": "VirtualCamera", "priority": 7, "follow": "#player", "lookAt": "#player",
     "followOffset": [0, 3, -6], "offsetSpace": "Target", "damping": 0},
    {"type": "ImpulseSource", "amplitude": 0.4, "rotationAmplitude": 2, "duration": 0.3, "frequency": 20,
     "defaultVelocity": [1, 0, 0]}]}
]})";

TEST(CameraScene, StoredFieldsAndReferencesLoad)
{
    fusebolt_test::CameraWorld world;
    std::vector<std::string> problems;
    Json doc = ParseJsonText(kScene, "camera.json", problems);
    ASSERT_TRUE(problems.empty());
    LoadResult r = ReadObjects(world.World(), doc, "camera.json", BuildAs::Scene, {});
    // The text after the check is evaluated only on failure, so front() is not called on the list
    // of a clean load.
    ASSERT_TRUE(r.Ok()) << r.problems.front();
    // ReadObjects leaves the roots for this call to finish, so it has to come before the frame
    // that uses the components.
    world.World().FinishBuild(r.roots);

    Camera* main = Camera::Main(world.World());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->FieldOfView(), 50.0f);
    EXPECT_EQ(main->NearClipPlane(), 0.5f);
    EXPECT_EQ(main->FarClipPlane(), 300.0f);
    // The scene gives three colour values; the missing alpha must come out as 1.
    EXPECT_EQ(main->BackgroundColor(), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(main->GetComponent<CameraBrain>()->DefaultBlend(), 0.25f);

    SceneObject* running = world.World().FindByName("running");
    ASSERT_NE(running, nullptr);
    auto* v = running->GetComponent<VirtualCamera>();
    EXPECT_EQ(v->Priority(), 7);
    // "#player" refers to the object's id and ends up as a pointer to its transform. That object
    // has no "name" of its own in the scene, so it is found by its id.
    EXPECT_EQ(v->Follow(), &world.World().FindByName("player")->GetTransform());
    EXPECT_EQ(v->GetOffsetSpace(), OffsetSpace::Target);
    auto* source = running->GetComponent<ImpulseSource>();
    EXPECT_EQ(source->Duration(), 0.3f);
    EXPECT_EQ(source->DefaultVelocity(), (Vector3{1, 0, 0}));

    world.Tick();
    // Behind a player turned to face +x, three up: the target-space offset turned with it.
    EXPECT_NEAR(Vector3::Distance(main->GetTransform().Position(), {4, 3, 0}), 0.0f, 1e-4f);
}

TEST(CameraScene, AnUnknownOffsetSpaceIsReportedWithItsPath)
{
    fusebolt_test::CameraWorld world;
    std::vector<std::string> problems;
    Json doc = ParseJsonText(
        R"({"objects": [{"id": "v", "components": [{"type": "VirtualCamera", "offsetSpace": "Sideways"}]}]})",
        "bad.json", problems);
    LoadResult r = ReadObjects(world.World(), doc, "bad.json", BuildAs::Scene, {});
    // Exactly one problem is expected, and the test stops here otherwise, since front() on an
    // empty list would be undefined.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_THAT(r.problems.front(), HasSubstr("offsetSpace"));
    EXPECT_THAT(r.problems.front(), HasSubstr("Sideways"));
}
} // namespace
