// Camera::Main: the tagged enabled camera, else the earliest enabled one, with and without the camera step.
#include "tests/camera/CameraTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

using namespace platform;
using fusebolt_test::CameraWorld;

namespace
{
// Array index i describes the camera created in turn i, so `tagged`, `enabled`, `active` and
// `expected` must be edited together.
struct MainCase
{
    const char* name;
    // Three cameras created in order a, b, c.
    bool tagged[3];
    bool enabled[3];
    bool active[3];
    // The test turns a negative value into a null pointer before it would index `made`.
    int expected; // index, or -1 for none
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const MainCase& c, std::ostream* os)
{
    *os << c.name;
}

// In DisabledTaggedIsSkipped camera 1 has the tag but is disabled, so the search falls back to
// creation order and index 0 is expected. NoneEnabled tags camera 0 to show that a tag alone does
// not qualify a camera.
const MainCase kMainCases[] = {
    {"TaggedWinsOverEarlier", {false, true, false}, {true, true, true}, {true, true, true}, 1},
    {"EarliestWithoutTag", {false, false, false}, {true, true, true}, {true, true, true}, 0},
    {"DisabledTaggedIsSkipped", {false, true, false}, {true, false, true}, {true, true, true}, 0},
    {"InactiveEarliestIsSkipped", {false, false, false}, {true, true, true}, {false, true, true}, 1},
    {"EarliestOfTwoTagged", {false, true, true}, {true, true, true}, {true, true, true}, 1},
    {"NoneEnabled", {true, false, false}, {false, false, false}, {true, true, true}, -1},
};

// The bool in the tuple doubles the table: six rows run with and without a CameraSystem, giving
// twelve tests.
class MainCameraTest : public ::testing::TestWithParam<std::tuple<MainCase, bool>>
{
};

TEST_P(MainCameraTest, PicksByTagThenCreationOrder)
{
    const auto& [c, withCameraStep] = GetParam();
    Engine engine;
    RegisterCameraTypes();
    // The registry path and the scene walk must agree.
    std::optional<CameraSystem> cameras;
    // The system is built before the first camera exists, so it has to notice cameras as they are
    // added and then switched off below.
    if (withCameraStep)
        cameras.emplace(engine);
    Camera* made[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        SceneObject& o = engine.GetWorld().CreateObject("camera" + std::to_string(i));
        if (c.tagged[i])
            o.SetTag(Camera::kMainCameraTag);
        // The component is added while its object is still in its default state, and only then
        // disabled or deactivated, so the later changes must reach the lookup too.
        made[i] = &o.AddComponent<Camera>();
        made[i]->SetEnabled(c.enabled[i]);
        o.SetActive(c.active[i]);
    }
    EXPECT_EQ(Camera::Main(engine.GetWorld()), c.expected < 0 ? nullptr : made[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainCameraTest,
                         ::testing::Combine(::testing::ValuesIn(kMainCases), ::testing::Bool()),
                         [](const auto& tested)
                         {
                             // The suffix keeps the names unique, as GoogleTest requires: one row
                             // becomes TaggedWinsOverEarlier_Registry and
                             // TaggedWinsOverEarlier_Walk.
                             return std::string(std::get<0>(tested.param).name) +
                                    (std::get<1>(tested.param) ? "_Registry" : "_Walk");
                         });

TEST(MainCamera, FollowsRetaggingAndDestruction)
{
    CameraWorld world;
    Camera& first = world.World().CreateObject("first").AddComponent<Camera>();
    SceneObject& second = world.World().CreateObject("second");
    Camera& secondCamera = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world.World()), &first);
    second.SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(world.World()), &secondCamera) << "the tag is read at each call";
    // `second` and `secondCamera` dangle after this call, so only `first` may be used below.
    world.World().DestroyImmediate(second);
    EXPECT_EQ(Camera::Main(world.World()), &first);
}

TEST(MainCamera, CameraStepCreatedLateAdoptsLiveCameras)
{
    Engine engine;
    RegisterCameraTypes();
    SceneObject& o = engine.GetWorld().CreateObject("camera");
    Camera& camera = o.AddComponent<Camera>();
    auto& v = engine.GetWorld().CreateObject("vcam").AddComponent<VirtualCamera>();
    // Both cameras are already live here, and no frame runs before the checks, so the system must
    // find them without an add notification.
    CameraSystem cameras(engine);
    EXPECT_EQ(cameras.MainCamera(), &camera);
    EXPECT_EQ(cameras.Winner(), &v);
}
} // namespace
