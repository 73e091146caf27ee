// CameraBrain: the winning virtual camera, hand-overs, blends that end exactly on the new camera,
// following, damping and aiming, all through real engine frames.
#include "tests/camera/CameraTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace platform;
using fusebolt_test::CameraWorld;
using fusebolt_test::PoseOf;

namespace
{
// Drives a CameraBrain through whole engine frames and compares two things with the expected
// virtual camera: the transform it writes and its Output(). Tests place cameras at fixed poses far
// apart, change a priority, an enabled state or a target, then tick, because the brain picks up a
// change in the next frame. Tables of cases cover the ways to lose the live camera, blend lengths
// against frame lengths, and follow offsets. The remaining tests cover ties, interrupted blends,
// stretches without a virtual camera, damping, aiming and parenting.
const Vector3 kPosA{0, 2, -10};
const Vector3 kPosB{20, 5, 3};
const Vector3 kPosC{-4, 1, 7};
const Quaternion kRotA = Quaternion::Identity();
const Quaternion kRotB = Quaternion::Euler(10, 90, 0);
const Quaternion kRotC = Quaternion::Euler(0, -45, 0);

// `tolerance` applies to the position only; the angle has its own fixed limit. A tolerance of 0
// therefore demands the same position but still allows a tiny turn.
void ExpectPoseNear(const CameraPose& actual, const CameraPose& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(Vector3::Distance(actual.position, expected.position), 0.0f, tolerance);
    EXPECT_NEAR(Quaternion::Angle(actual.rotation, expected.rotation), 0.0f, 0.05f);
}

// GoogleTest builds a new fixture for each test, so no camera or game time carries over from one
// to the next.
class BrainTest : public ::testing::Test
{
protected:
    CameraWorld world;
};

// The winner, 12, is added between 5 and 9, so neither picking the first nor the last camera added
// would pass. The brain has its usual half-second blend, yet the first camera must appear at once
// as there is no earlier view to blend from.
TEST_F(BrainTest, HighestPriorityWinsAndTheFirstCameraIsCutTo)
{
    CameraBrain& brain = world.AddMainCamera();
    world.AddVirtual("low", 5, kPosA, kRotA);
    VirtualCamera& high = world.AddVirtual("high", 12, kPosB, kRotB);
    world.AddVirtual("middle", 9, kPosC, kRotC);
    world.Tick();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &high);
    EXPECT_TRUE(high.IsLive());
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(brain.Output(), high.State()) << "no blend into the first camera";
    ExpectPoseNear(PoseOf(brain), PoseOf(high), 0.0f);
}

TEST_F(BrainTest, EqualPrioritiesGoToTheOneEnabledLast)
{
    CameraBrain& brain = world.AddMainCamera(0.0f);
    VirtualCamera& a = world.AddVirtual("a", 10, kPosA);
    VirtualCamera& b = world.AddVirtual("b", 10, kPosB);
    world.Tick();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &b);
    // Off and on again happens between two frames, so the brain has no frame in which `a` is
    // missing. The new order has to come from the enabling itself.
    a.SetEnabled(false);
    a.SetEnabled(true);
    world.Tick();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &a) << "re-enabling makes it the most recent";
    b.Object().SetActive(false);
    b.Object().SetActive(true);
    world.Tick();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &b) << "so does activating its object";
}

// One way for the live camera to lose to the next one. The change is a plain function pointer, so
// the lambdas in the table must not capture anything.
struct HandOverCase
{
    const char* name;
    void (*change)(VirtualCamera& live, VirtualCamera& next);
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const HandOverCase& c, std::ostream* os)
{
    *os << c.name;
}

// The numbers work against the priorities set in the test, 10 for live and 8 for next: raising
// next to 11 passes 10, and lowering live to -3 drops it below 8.
const HandOverCase kHandOvers[] = {
    {"Disabled", [](VirtualCamera& live, VirtualCamera&) { live.SetEnabled(false); }},
    {"ObjectDeactivated", [](VirtualCamera& live, VirtualCamera&) { live.Object().SetActive(false); }},
    {"Destroyed",
     [](VirtualCamera& live, VirtualCamera&) { live.GetWorld().DestroyImmediate(live.Object()); }},
    {"OtherRaisedAbove", [](VirtualCamera&, VirtualCamera& next) { next.SetPriority(11); }},
    {"LiveLoweredBelow", [](VirtualCamera& live, VirtualCamera&) { live.SetPriority(-3); }},
};

class HandOverTest : public ::testing::TestWithParam<HandOverCase>
{
};

TEST_P(HandOverTest, TheNextCameraTakesOverWithABlend)
{
    CameraWorld world;
    CameraBrain& brain = world.AddMainCamera(0.5f);
    VirtualCamera& live = world.AddVirtual("live", 10, kPosA, kRotA);
    VirtualCamera& next = world.AddVirtual("next", 8, kPosB, kRotB);
    world.Tick(3);
    ASSERT_EQ(brain.ActiveVirtualCamera(), &live);
    // This may destroy `live`, so the reference must not be used after this line.
    GetParam().change(live, next);
    world.Tick();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &next);
    EXPECT_TRUE(brain.IsBlending());
    // The frame that saw the change already counted as the first step, so 1 + 29 frames complete
    // the blend.
    world.Tick(29);
    EXPECT_FALSE(brain.IsBlending()) << "30 frames of 1/60 s make the 0.5 s blend";
    EXPECT_EQ(brain.Output(), next.State());
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must differ from the others.
INSTANTIATE_TEST_SUITE_P(Changes, HandOverTest, ::testing::ValuesIn(kHandOvers),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A blend length, a frame length and the frame in which the blend must be finished.
struct BlendCase
{
    const char* name;
    float blend;
    float frame;
    int framesToEnd; // frames from the one that sees the change, that one included
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const BlendCase& c, std::ostream* os)
{
    *os << c.name;
}

// framesToEnd is blend / frame rounded up: 0.25 / 0.02 = 12.5 gives 13, and 0.3 / 0.07 = 4.3 gives
// 5. A blend of 0.01 s is shorter than its 0.02 s frame and ends in the very frame that starts it.
const BlendCase kBlends[] = {
    {"HalfSecondAt60", 0.5f, 1.0f / 60.0f, 30},  {"HalfSecondAt30", 0.5f, 1.0f / 30.0f, 15},
    {"QuarterAtFixedStep", 0.25f, 0.02f, 13},    {"OneSecondAt60", 1.0f, 1.0f / 60.0f, 60},
    {"BlendShorterThanAFrame", 0.01f, 0.02f, 1}, {"OddFrames", 0.3f, 0.07f, 5},
};

class BlendTest : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(BlendTest, RaisingAnotherPriorityBlendsAndEndsExactlyOnItsPose)
{
    const BlendCase& c = GetParam();
    CameraWorld world;
    CameraBrain& brain = world.AddMainCamera(c.blend);
    VirtualCamera& a = world.AddVirtual("a", 10, kPosA, kRotA);
    VirtualCamera& b = world.AddVirtual("b", 5, kPosB, kRotB);
    world.Tick(2, c.frame);
    ASSERT_EQ(brain.Output(), a.State());

    b.SetPriority(20);
    // Starting from the full distance means the first blend frame must already have moved, not
    // merely have begun.
    float lastDistance = Vector3::Distance(kPosA, kPosB);
    // Runs one frame short of the end. With framesToEnd at 1 the body is skipped, and the single
    // tick after it does the whole change.
    for (int i = 1; i < c.framesToEnd; ++i)
    {
        world.Tick(1, c.frame);
        ASSERT_TRUE(brain.IsBlending()) << "frame " << i;
        float distance = Vector3::Distance(PoseOf(brain).position, kPosB);
        EXPECT_LT(distance, lastDistance) << "frame " << i << " moves towards the new camera";
        EXPECT_GT(distance, 0.0f) << "frame " << i << " is not there yet";
        lastDistance = distance;
    }
    world.Tick(1, c.frame);
    EXPECT_FALSE(brain.IsBlending());
    // Compared without tolerance: a blend that stopped at a weight just under 1 would fail here.
    EXPECT_EQ(brain.Output(), b.State()) << "the blend ends exactly on the new camera's pose";
    EXPECT_EQ(PoseOf(brain).position, kPosB);
    ExpectPoseNear(PoseOf(brain), {kPosB, kRotB});
    world.Tick(5, c.frame);
    EXPECT_EQ(brain.Output(), b.State()) << "and stays there";
}

INSTANTIATE_TEST_SUITE_P(Times, BlendTest, ::testing::ValuesIn(kBlends),
                         [](const auto& tested) { return std::string(tested.param.name); });

// With a blend time of 0 the change is complete in the frame that sees it, with no blending state
// in between.
TEST_F(BrainTest, ZeroBlendCuts)
{
    CameraBrain& brain = world.AddMainCamera(0.0f);
    world.AddVirtual("a", 10, kPosA);
    VirtualCamera& b = world.AddVirtual("b", 5, kPosB, kRotB);
    world.Tick();
    b.SetPriority(11);
    world.Tick();
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(brain.Output(), b.State());
}

TEST_F(BrainTest, ABlendInterruptedMidwayStartsFromWhereTheViewIs)
{
    CameraBrain& brain = world.AddMainCamera(0.5f);
    VirtualCamera& a = world.AddVirtual("a", 10, kPosA);
    VirtualCamera& b = world.AddVirtual("b", 5, kPosB);
    world.Tick();
    b.SetPriority(20);
    // 15 frames are 0.25 s, half of the blend, so the view is somewhere between the two cameras.
    world.Tick(15);
    Vector3 midway = PoseOf(brain).position;
    b.SetPriority(0);
    world.Tick();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
    // a and b stand about 24 units apart, so a limit of 0.5 tells a blend that goes on from the
    // current view from one that restarts at either camera.
    EXPECT_LT(Vector3::Distance(PoseOf(brain).position, midway), 0.5f) << "no jump back to a";
    // The way back takes a full blend of its own, 1 + 29 frames, not just the time already spent.
    world.Tick(29);
    EXPECT_EQ(brain.Output(), a.State());
}

TEST_F(BrainTest, AfterAStretchWithoutVirtualCamerasTheBlendStartsWhereTheCameraStands)
{
    CameraBrain& brain = world.AddMainCamera(0.5f);
    VirtualCamera& a = world.AddVirtual("a", 10, kPosA);
    world.Tick();
    a.SetEnabled(false);
    world.Tick(5);
    brain.GetTransform().SetPosition(kPosC); // moved by other code while no virtual camera was live
    // Gives the brain a frame without a virtual camera after the move, so the blend has to start
    // from the moved place and not from where `a` left the view.
    world.Tick();
    world.AddVirtual("b", 10, kPosB);
    world.Tick();
    EXPECT_TRUE(brain.IsBlending());
    // kPosC and kPosB are about 24.7 units apart. An even blend over 30 frames would cover 0.8 in
    // its first one, so the limit of 0.1 also requires a slow start.
    EXPECT_LT(Vector3::Distance(PoseOf(brain).position, kPosC), 0.1f);
}

TEST_F(BrainTest, WithNoVirtualCameraTheCameraIsLeftAlone)
{
    CameraBrain& brain = world.AddMainCamera();
    brain.GetTransform().SetPosition({1, 2, 3});
    world.Tick(3);
    EXPECT_EQ(PoseOf(brain).position, (Vector3{1, 2, 3}));
    EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
}

// Unlike the case above, the brain has moved the camera before. It must then keep the last pose
// rather than return to where the object stood at first.
TEST_F(BrainTest, LosingTheLastCameraHoldsTheView)
{
    CameraBrain& brain = world.AddMainCamera();
    VirtualCamera& a = world.AddVirtual("a", 10, kPosA, kRotB);
    world.Tick();
    a.SetEnabled(false);
    world.Tick(10);
    EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(PoseOf(brain).position, kPosA);
}

// A follow offset, the space it is measured in and the world position it should lead to.
struct FollowCase
{
    const char* name;
    OffsetSpace space;
    Quaternion targetRotation;
    Vector3 offset;
    Vector3 expected; // from a target at (10, 0, 0)
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const FollowCase& c, std::ostream* os)
{
    *os << c.name;
}

// A quarter turn about y carries the offset (0, 3, -6) to (-6, 3, 0). From a target at x = 10 that
// gives (4, 3, 0), while the world-space offset is added unturned and gives (10, 3, -6).
const FollowCase kFollows[] = {
    {"WorldOffsetIgnoresTargetTurn",
     OffsetSpace::World,
     Quaternion::Euler(0, 90, 0),
     {0, 3, -6},
     {10, 3, -6}},
    {"TargetOffsetTurnsWithIt", OffsetSpace::Target, Quaternion::Euler(0, 90, 0), {0, 3, -6}, {4, 3, 0}},
    {"NoOffsetSitsOnTheTarget", OffsetSpace::Target, Quaternion::Identity(), {0, 0, 0}, {10, 0, 0}},
};

class FollowTest : public ::testing::TestWithParam<FollowCase>
{
};

TEST_P(FollowTest, FollowsAtItsOffsetAndKeepsUpWithTheTarget)
{
    const FollowCase& c = GetParam();
    CameraWorld world;
    CameraBrain& brain = world.AddMainCamera();
    SceneObject& target = world.World().CreateObject("target");
    target.GetTransform().SetPositionAndRotation({10, 0, 0}, c.targetRotation);
    // Placed at the origin, away from the expected positions, so only following can bring it
    // there.
    VirtualCamera& v = world.AddVirtual("follow", 10, {});
    v.SetFollow(&target.GetTransform());
    v.SetFollowOffset(c.offset);
    v.SetOffsetSpace(c.space);
    world.Tick();
    EXPECT_NEAR(Vector3::Distance(PoseOf(brain).position, c.expected), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(PoseOf(v).position, c.expected), 0.0f, 1e-5f)
        << "written to its own transform";
    // Only the position changes. The target keeps its turn, so the expected point shifts by the
    // same 20 along x.
    target.GetTransform().SetPosition({30, 0, 0});
    world.Tick();
    EXPECT_NEAR(Vector3::Distance(PoseOf(brain).position, c.expected + Vector3{20, 0, 0}), 0.0f, 1e-4f)
        << "no damping: rigid";
}

INSTANTIATE_TEST_SUITE_P(Offsets, FollowTest, ::testing::ValuesIn(kFollows),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(BrainTest, DampingClosesNinetyNinePercentOfTheGapInItsTime)
{
    CameraBrain& brain = world.AddMainCamera();
    SceneObject& target = world.World().CreateObject("target");
    VirtualCamera& v = world.AddVirtual("follow", 10, {});
    v.SetFollow(&target.GetTransform());
    v.SetDamping(0.5f);
    world.Tick();
    EXPECT_EQ(PoseOf(brain).position, Vector3::Zero()) << "the first step jumps to the target";
    target.GetTransform().SetPosition({100, 0, 0});
    // 30 frames are the 0.5 s damping time: of the gap of 100, 1% is left, which puts the camera
    // at 99. The next 60 frames are two more such times and shrink the rest from 1 to 0.0001.
    world.Tick(30);
    EXPECT_NEAR(PoseOf(brain).position.x, 99.0f, 0.05f);
    world.Tick(60);
    EXPECT_NEAR(PoseOf(brain).position.x, 100.0f, 0.01f);
}

TEST_F(BrainTest, LookAtAimsAndALostTargetLeavesTheLastPose)
{
    CameraBrain& brain = world.AddMainCamera();
    SceneObject& target = world.World().CreateObject("target");
    target.GetTransform().SetPosition({0, 0, 10});
    SceneObject& aim = world.World().CreateObject("aim");
    aim.GetTransform().SetPosition({5, 0, 0});
    VirtualCamera& v = world.AddVirtual("v", 10, {});
    v.SetFollow(&target.GetTransform());
    // The target at z = 10 and the offset of -10 cancel out, so the camera sits at the origin and
    // the aim at (5, 0, 0) lies straight along +x.
    v.SetFollowOffset({0, 0, -10});
    v.SetLookAt(&aim.GetTransform());
    world.Tick();
    EXPECT_NEAR(Vector3::Distance(brain.GetTransform().Forward(), Vector3::Right()), 0.0f, 1e-5f);
    // Both targets go between frames. The camera must notice that they are gone and stay put, and
    // Follow() must report null instead of a dead transform.
    world.World().DestroyImmediate(target);
    world.World().DestroyImmediate(aim);
    world.Tick(3);
    EXPECT_EQ(v.Follow(), nullptr);
    EXPECT_NEAR(Vector3::Distance(PoseOf(brain).position, Vector3::Zero()), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(brain.GetTransform().Forward(), Vector3::Right()), 0.0f, 1e-5f);
}

TEST_F(BrainTest, AFinaleCameraParentedToARigFollowsIt)
{
    // The finale's rig carries its camera: no follow target needed, the parent moves it.
    CameraBrain& brain = world.AddMainCamera(0.0f);
    world.AddVirtual("running", 5, kPosA);
    SceneObject& rig = world.World().CreateObject("rig");
    VirtualCamera& finale = world.AddVirtual("finale", 1, {2, 3, 4});
    // The rig is still at the origin, so the camera stays at (2, 3, 4). Moving the rig by 50 along
    // x later takes it to (52, 3, 4).
    finale.GetTransform().SetParent(&rig.GetTransform(), true);
    world.Tick();
    finale.SetPriority(10);
    rig.GetTransform().SetPosition({50, 0, 0});
    world.Tick();
    EXPECT_NEAR(Vector3::Distance(PoseOf(brain).position, {52, 3, 4}), 0.0f, 1e-5f);
}
} // namespace
