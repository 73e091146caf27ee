// Impulses: a shake on top of the brain's output that dies down to exactly nothing, the same every run.
#include "tests/camera/CameraTestWorld.h"

#include "platform/object/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

using namespace platform;
using fusebolt_test::CameraWorld;
using fusebolt_test::PoseOf;

namespace
{
// Tests shakes from the bare curve up to a recorded run. An ImpulseSource hands each impulse to
// the camera system, which adds their sum to the main camera's transform during its step and drops
// those that are over; the brain's Output() stays free of it. The tests therefore compare the
// transform with a resting pose and watch ActiveImpulseCount() fall to zero. The last part replays
// one scripted run and expects identical poses.
TEST(ImpulseSignal, EnvelopeFallsFromOneToExactlyZeroAtItsDuration)
{
    Impulse impulse;
    impulse.startTime = 2.0;
    impulse.duration = 0.4f;
    EXPECT_EQ(impulse.Envelope(2.0), 1.0f);
    // Halfway through, at 0.2 of 0.4 s, a quarter is left, so the shake fades faster at first than
    // a straight line, which would still be at 0.5.
    EXPECT_NEAR(impulse.Envelope(2.2), 0.25f, 1e-5f);
    // In double precision 2.4 - 2.0 comes out slightly below 0.4f, so an exact zero here depends
    // on the end being met despite that rounding.
    EXPECT_EQ(impulse.Envelope(2.4), 0.0f);
    EXPECT_EQ(impulse.Envelope(9.0), 0.0f);
    EXPECT_TRUE(impulse.OffsetAt(2.4).IsZero());
    EXPECT_TRUE(impulse.IsOver(2.4));
    EXPECT_FALSE(impulse.IsOver(2.39));
}

// An impulse's length and velocity, with the frame length it is played at.
struct ShakeCase
{
    const char* name;
    float duration;
    float frame;
    Vector3 velocity;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const ShakeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The durations come to 30, 36 and 5 frames: 0.5 s at 1/60, 1.2 s at 1/30 and 0.1 s at 0.02.
const ShakeCase kShakes[] = {
    {"DefaultDownwardAt60", 0.5f, 1.0f / 60.0f, {0, -1, 0}},
    {"LongSidewaysAt30", 1.2f, 1.0f / 30.0f, {2, 0, 0.5f}},
    {"ShortAtFixedStep", 0.1f, 0.02f, {1, 1, 1}},
};

class ImpulseShakeTest : public ::testing::TestWithParam<ShakeCase>
{
};

TEST_P(ImpulseShakeTest, ShakesTheViewThenSettlesExactlyOnTheCameraPose)
{
    const ShakeCase& c = GetParam();
    CameraWorld world;
    CameraBrain& brain = world.AddMainCamera();
    VirtualCamera& v = world.AddVirtual("v", 10, {1, 2, 3}, Quaternion::Euler(5, 30, 0));
    auto& source = world.World().CreateObject("door").AddComponent<ImpulseSource>();
    source.SetDuration(c.duration);
    world.Tick(2, c.frame);
    // Taken after two frames, when the brain already stands on the virtual camera, so every later
    // difference is the shake.
    const CameraPose rest = PoseOf(brain);

    source.GenerateImpulse(c.velocity);
    EXPECT_EQ(world.cameras.ActiveImpulseCount(), 1u);
    float largest = 0.0f;
    int frames = 0;
    // The limit turns a shake that does not end into a failed frame count instead of a test that
    // hangs.
    while (world.cameras.ActiveImpulseCount() > 0 && frames < 1000)
    {
        world.Tick(1, c.frame);
        ++frames;
        largest = std::max(largest, Vector3::Distance(PoseOf(brain).position, rest.position));
        EXPECT_EQ(brain.Output(), v.State()) << "the shake sits on top of the output, never in it";
    }
    EXPECT_GT(largest, 0.01f) << "the view shook";
    // The small subtraction keeps float error from adding a frame: a quotient of 30.00001 would
    // otherwise round up to 31.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(c.duration / c.frame - 1e-4f)))
        << "it lasts its duration; the frame that reaches it is already still";
    EXPECT_EQ(PoseOf(brain).position, rest.position) << "exactly back, not nearly";
    EXPECT_EQ(PoseOf(brain).rotation, rest.rotation);
}

INSTANTIATE_TEST_SUITE_P(Shakes, ImpulseShakeTest, ::testing::ValuesIn(kShakes),
                         [](const auto& tested) { return std::string(tested.param.name); });

// With no virtual camera nothing rewrites the pose each frame, so the system must take its own
// offset off again. If it did not, the offsets would pile up and the camera would drift from (4,
// 5, 6).
TEST(ImpulseSource, ShakesACameraLeftToOtherCodeAndHandsItBack)
{
    CameraWorld world;
    CameraBrain& brain = world.AddMainCamera();
    brain.GetTransform().SetPosition({4, 5, 6});
    auto& source = world.World().CreateObject("source").AddComponent<ImpulseSource>();
    // Leaves the shake to the position alone, the only thing compared here.
    source.SetRotationAmplitude(0.0f);
    source.GenerateImpulse(3.0f);
    world.Tick();
    EXPECT_NE(PoseOf(brain).position, (Vector3{4, 5, 6}));
    world.Tick(60);
    EXPECT_NEAR(Vector3::Distance(PoseOf(brain).position, {4, 5, 6}), 0.0f, 1e-5f);
    EXPECT_EQ(world.cameras.ActiveImpulseCount(), 0u);
}

TEST(ImpulseSource, StacksImpulsesAndIgnoresEmptyOnes)
{
    CameraWorld world;
    auto& source = world.World().CreateObject("source").AddComponent<ImpulseSource>();
    source.GenerateImpulse();
    source.GenerateImpulse();
    EXPECT_EQ(world.cameras.ActiveImpulseCount(), 2u);
    // No frame has run, so game time still stands at the start of both impulses; the shake is
    // asked for 0.05 s ahead to catch them in motion.
    ShakeOffset both = world.cameras.ShakeAt(world.engine.GetTime().GameTime() + 0.05);
    EXPECT_FALSE(both.IsZero());
    source.SetDuration(0.0f);
    source.GenerateImpulse();
    EXPECT_EQ(world.cameras.ActiveImpulseCount(), 2u) << "a zero duration shakes nothing";
}

// The system exists and accepts impulses but has no turn in the frame, so the clearing of finished
// ones cannot depend on its step.
TEST(ImpulseSource, FinishedImpulsesDoNotPileUpWhenTheCameraStepIsNotInTheFrame)
{
    Engine engine;
    CameraSystem cameras(engine); // never added with AddSystem
    auto& source = engine.GetWorld().CreateObject("source").AddComponent<ImpulseSource>();
    source.SetDuration(0.1f);
    for (int frame = 0; frame < 120; ++frame)
    {
        source.GenerateImpulse();
        engine.Tick(1.0f / 60.0f);
    }
    // An impulse of 0.1 s spans 6 frames at 1/60 s. One more is allowed for the frame at the
    // boundary, against 120 generated in all.
    EXPECT_LE(cameras.ActiveImpulseCount(), 7u);
}

// Here no CameraSystem is built at all, so the source has nowhere to send its impulse. The test
// passes by getting through the call and the frame.
TEST(ImpulseSource, WithoutTheCameraStepNothingHappens)
{
    Engine engine;
    RegisterCameraTypes();
    auto& source = engine.GetWorld().CreateObject("source").AddComponent<ImpulseSource>();
    source.GenerateImpulse();
    engine.Tick(1.0f / 60.0f);
    SUCCEED();
}

TEST(ImpulseSource, SceneDataCanCallItByName)
{
    CameraWorld world;
    auto& source = world.World().CreateObject("source").AddComponent<ImpulseSource>();
    const TypeInfo* type = TypeRegistry::Global().Find("ImpulseSource");
    // Stops the test before the pointer is used if the type is not registered; the CameraWorld
    // above did the registering.
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindMethod("GenerateImpulse"), nullptr);
    EXPECT_TRUE(type->FindMethod("GenerateImpulse")->invoke(source, MethodArg{}));
    // The variant with a force has a registered name of its own and takes the number as its
    // argument, while the plain one is called with an empty argument.
    EXPECT_TRUE(type->FindMethod("GenerateImpulseWithForce")->invoke(source, MethodArg{2.0f}));
    EXPECT_EQ(world.cameras.ActiveImpulseCount(), 2u);
}

// A run with hand-overs, following and shakes, recorded frame by frame.
std::vector<CameraPose> RecordRun()
{
    // The seed is fixed and all movement below is computed from the frame number, so two calls get
    // the same input.
    CameraWorld world(42);
    CameraBrain& brain = world.AddMainCamera(0.4f);
    SceneObject& runner = world.World().CreateObject("runner");
    VirtualCamera& running = world.AddVirtual("running", 5, {});
    running.SetFollow(&runner.GetTransform());
    running.SetFollowOffset({-6, 4, 0});
    running.SetLookAt(&runner.GetTransform());
    running.SetDamping(0.3f);
    VirtualCamera& vault = world.AddVirtual("vault", 1, {80, 10, 5}, Quaternion::Euler(20, -90, 0));
    auto& door = world.World().CreateObject("door").AddComponent<ImpulseSource>();

    std::vector<CameraPose> poses;
    for (int frame = 0; frame < 240; ++frame)
    {
        runner.GetTransform().SetPosition({frame * 0.2f, 0, std::sin(frame * 0.05f)});
        if (frame == 40 || frame == 45)
            door.GenerateImpulse(1.5f);
        // Priority 10 beats the running camera's 5. The 0.4 s blend takes 24 frames, so the
        // recording also holds a long stretch on the vault camera after it.
        if (frame == 150)
            vault.SetPriority(10);
        world.Tick();
        poses.push_back(PoseOf(brain));
    }
    return poses;
}

TEST(CameraDeterminism, TheSameRunGivesTheSamePoses)
{
    std::vector<CameraPose> first = RecordRun();
    std::vector<CameraPose> second = RecordRun();
    // Equal lengths must be certain before both lists are read with one index.
    ASSERT_EQ(first.size(), second.size());
    // Poses are compared without tolerance, and the first difference ends the test, which names
    // the frame where the runs part.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
}
} // namespace
