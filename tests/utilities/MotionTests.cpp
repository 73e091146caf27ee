// Procedural motion over real frames: bounces, spins, sine swings and pulses, and random start rotations.
#include "tests/utilities/LibraryScene.h"

#include "core/utilities/Bouncer3D.h"
#include "core/utilities/Rotor3D.h"
#include "core/utilities/SinMovement3D.h"
#include "core/utilities/SinScale3D.h"
#include "core/utilities/StartRotation3D.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Tandrel::Core::Utilities;
using library_test::kFrame;
using library_test::LibraryScene;
using library_test::Near;
using platform::Quaternion;
using platform::Vector3;

namespace
{
// ---- Bouncer3D ----

// Rises from 1 to 2 and falls back to 1 over a progress of 0..1.
constexpr const char* kBumpCurve = R"([[0, 1], [0.5, 2], [1, 1]])";

// One bounce run: the settings written into the scene JSON, the frames fed to it, and the progress
// expected after each. The length of `progress` decides how many frames are ticked after the
// start, and its last entry has to be 1 because the test then expects a finished bounce.
struct BounceCase
{
    const char* name;
    float animationTime;
    // Scales the curve's distance from 1, not the curve itself. At the peak, where the curve is 2,
    // a value of 0.5 gives a scale of 1.5, 2 gives 3, and 0 stays at 1.
    float valueScale;
    float frame;                 // real seconds per frame
    float timeScale;             // the bounce runs on game time
    std::vector<float> progress; // after each frame
};

class BounceFrames : public ::testing::TestWithParam<BounceCase>
{
};

TEST_P(BounceFrames, PosesFollowTheCurveAndTheLastStays)
{
    const BounceCase c = GetParam();
    LibraryScene scene;
    // The object starts at scale 3 while the curve starts at 1, so a component that wrote its pose
    // before StartBounce would be caught by the first scale check.
    scene.Build(std::string(R"({"objects": [{"id": "b", "name": "Bouncy", "scale": [3, 3, 3], "components": [
        {"type": "Bouncer3D", "m_ScaleCurve": )") +
                kBumpCurve + R"(, "m_AnimationTime": )" + std::to_string(c.animationTime) +
                R"(, "m_ValueScale": )" + std::to_string(c.valueScale) + "}]}]}");
    auto& bouncer = scene.Get<Bouncer3D>("Bouncy");
    platform::Transform& pose = scene.Find("Bouncy").GetTransform();
    scene.Time().SetTimeScale(c.timeScale);
    scene.Tick(3, c.frame);
    EXPECT_EQ(pose.LocalScale(), Vector3(3, 3, 3)) << "nothing happens before StartBounce";
    EXPECT_EQ(bouncer.IsBounceFinished(), c.animationTime <= 0.0f) << "finished only when it has no length";

    // Scene events start it by name.
    platform::Component& asComponent = bouncer;
    // Goes through the reflected method table instead of a direct call, so the registered name has
    // to stay "StartBounce" for this to pass.
    ASSERT_TRUE(asComponent.Type().FindMethod("StartBounce")->invoke(asComponent, {}));
    for (size_t i = 0; i < c.progress.size(); ++i)
    {
        scene.Tick(1, c.frame);
        // The curve is read back from the component, so this checks how a curve value becomes a
        // scale, not how the curve interpolates. In DoubleTheDeviation the second frame has
        // progress 0.5 and curve value 2, hence 1 + (2 - 1) * 2 = 3 on each axis.
        float expected = 1.0f + (bouncer.ScaleCurve().Evaluate(c.progress[i]) - 1.0f) * c.valueScale;
        EXPECT_TRUE(Near(pose.LocalScale(), Vector3(expected, expected, expected), 1e-4f))
            << "frame " << i << " at progress " << c.progress[i];
        EXPECT_NEAR(bouncer.BounceProgress(), c.progress[i], 1e-5f);
    }
    EXPECT_TRUE(bouncer.IsBounceFinished());
    // Exact, unlike the comparison inside the loop: a timer that overshoots its length must still
    // report 1, not the overshoot.
    EXPECT_EQ(bouncer.BounceProgress(), 1.0f);
    Vector3 last = pose.LocalScale();
    scene.Tick(5, c.frame);
    EXPECT_EQ(pose.LocalScale(), last) << "the final pose stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BounceFrames,
    ::testing::Values(
        // 0.2 s frames at double speed are 0.4 s of game time: progress 0.4, 0.8, then 1 (timer 1.2 >= 1).
        BounceCase{"DefaultTimeInLongFrames", 1.0f, 1.0f, 0.2f, 2.0f, {0.4f, 0.8f, 1.0f}},
        BounceCase{"HalfTheDeviation", 0.5f, 0.5f, 0.1f, 1.0f, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        BounceCase{"DoubleTheDeviation", 1.0f, 2.0f, 0.25f, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f}},
        BounceCase{"NoValueScaleStaysAtOne", 1.0f, 0.0f, 0.25f, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f}},
        BounceCase{"NoLengthEndsAtOnce", 0.0f, 1.0f, 0.1f, 1.0f, {1.0f}}),
    [](const ::testing::TestParamInfo<BounceCase>& p) { return std::string(p.param.name); });

TEST(Bouncer, StartingAgainRestartsAndPausedTimeHoldsIt)
{
    LibraryScene scene;
    // No m_AnimationTime is given, so the frames below also pin the default length: 0.25 s has to
    // equal a progress of 0.25, which means one second.
    scene.Build(std::string(R"({"objects": [{"id": "b", "name": "Bouncy", "components": [
        {"type": "Bouncer3D", "m_ScaleCurve": )") +
                kBumpCurve + "}]}]}");
    auto& bouncer = scene.Get<Bouncer3D>("Bouncy");
    scene.Tick();
    bouncer.StartBounce();
    scene.Tick(1, 0.25f);
    scene.Tick(1, 0.25f);
    EXPECT_NEAR(bouncer.BounceProgress(), 0.5f, 1e-6f);
    // A restart in mid-bounce resets the progress inside the call, before any frame. The next 0.25
    // s frame then has to read 0.25; a timer that was not reset would read 0.75.
    bouncer.StartBounce();
    EXPECT_EQ(bouncer.BounceProgress(), 0.0f);
    scene.Tick(1, 0.25f);
    EXPECT_NEAR(bouncer.BounceProgress(), 0.25f, 1e-6f);
    // Ten frames of 0.25 s are 2.5 s of real time, more than enough to finish the bounce if it ran
    // on the unscaled clock.
    scene.Time().SetTimeScale(0.0f);
    scene.Tick(10, 0.25f);
    EXPECT_NEAR(bouncer.BounceProgress(), 0.25f, 1e-6f) << "scaled time: a pause holds the bounce";

    // Poses the object at once, with no frame in between and with game time still stopped.
    // Progress 0.5 is the curve's peak, so the scale is 2 with the default value scale.
    bouncer.UpdateProgress(0.5f);
    EXPECT_NEAR(scene.Find("Bouncy").GetTransform().LocalScale().x, 2.0f, 1e-5f) << "scrubbed by hand";
}

// ---- Rotor3D ----

struct SpinCase
{
    // Extra JSON members for the component, without a leading comma; empty means all defaults.
    const char* fields;
    Vector3 startEuler;
    float timeScale;
    Vector3 axis;  // in the object's frame
    float degrees; // expected after one second of real time
};

TEST(Rotor, SpinsAboutItsOwnAxisAtItsRate)
{
    // The first row fixes the defaults: the up axis at 90 degrees per second. Scaled time at half
    // speed turns 45 degrees in the same real second, and a negative speed turns backwards.
    const SpinCase cases[] = {
        {"", {0, 0, 0}, 1.0f, {0, 1, 0}, 90.0f},
        {"", {90, 0, 0}, 1.0f, {0, 1, 0}, 90.0f}, // the axis turns with the object
        {"", {0, 0, 0}, 0.0f, {0, 1, 0}, 90.0f},  // unscaled by default: spins while paused
        {R"("m_UseUnscaledDeltaTime": false)", {0, 0, 0}, 0.5f, {0, 1, 0}, 45.0f},
        {R"("m_UseUnscaledDeltaTime": false)", {0, 0, 0}, 0.0f, {0, 1, 0}, 0.0f},
        {R"("m_Axis": [1, 0, 0], "m_Speed": -30)", {0, 30, 0}, 1.0f, {1, 0, 0}, -30.0f},
    };
    for (const SpinCase& c : cases)
    {
        LibraryScene scene;
        // The separating comma is added only when there are extra fields, since a comma with
        // nothing after it is not valid JSON.
        scene.Build(std::string(R"({"objects": [{"id": "r", "name": "Rotor", "rotation": [)") +
                    std::to_string(c.startEuler.x) + "," + std::to_string(c.startEuler.y) + "," +
                    std::to_string(c.startEuler.z) + R"(], "components": [{"type": "Rotor3D")" +
                    (*c.fields ? ", " : "") + c.fields + "}]}]}");
        platform::Transform& pose = scene.Find("Rotor").GetTransform();
        scene.Time().SetTimeScale(c.timeScale);
        // 60 frames of 1/60 s make one real second, whatever the time scale.
        scene.Tick(60);
        // The spin is multiplied on the right, which applies it in the object's own frame. In the
        // row pitched by 90 degrees about x, the object's up axis points along its parent's z, and
        // the opposite order would spin it about the parent's y instead.
        Quaternion expected = Quaternion::Euler(c.startEuler) * Quaternion::AngleAxis(c.degrees, c.axis);
        EXPECT_LT(Quaternion::Angle(pose.LocalRotation(), expected), 0.05f) << c.fields;
    }
}

// ---- SinMovement3D ----

struct SwingCase
{
    const char* fields;
    float timeScale;
    // The axis is not normalised by the component: [0, 0, 2] with amplitude 0.5 swings a full unit
    // each way, where a normalised axis would give only half a unit.
    Vector3 axis;    // the swing's direction times its amplitude, as configured
    float frequency; // radians per (scaled or unscaled) second
    bool unscaled;
};

TEST(SinMovement, SwingsAroundItsStartPositionAlongItsAxis)
{
    const SwingCase cases[] = {
        {"", 1.0f, {0, 1, 0}, 2.0f, true},
        {"", 0.0f, {0, 1, 0}, 2.0f, true}, // defaults keep swinging while game time is paused
        {R"("m_Axis": [0, 0, 2], "m_Amplitude": 0.5, "m_Frequency": 3.14159265)",
         1.0f,
         {0, 0, 1},
         3.14159265f,
         true},
        {R"("m_UseUnscaledDeltaTime": false)", 0.5f, {0, 1, 0}, 2.0f, false},
        {R"("m_UseUnscaledDeltaTime": false)", 0.0f, {0, 1, 0}, 2.0f, false},
    };
    for (const SwingCase& c : cases)
    {
        LibraryScene scene;
        scene.Build(std::string(R"({"objects": [{"id": "s", "name": "Swing", "position": [1, 2, 3],
            "components": [{"type": "SinMovement3D")") +
                    (*c.fields ? ", " : "") + c.fields + "}]}]}");
        platform::Transform& pose = scene.Find("Swing").GetTransform();
        scene.Time().SetTimeScale(c.timeScale);
        // A copy of the component's own clock. It is advanced before the sine is taken, matching a
        // component that adds the frame's time first and then writes the position.
        float timer = 0.0f;
        float low = 0.0f, high = 0.0f;
        // 400 frames are about 6.7 s. Even the slowest moving case, 2 radians per second at half
        // time, covers about 6.7 radians, just over a full wave, so each moving case passes both
        // its extremes.
        for (int frame = 1; frame <= 400; ++frame)
        {
            scene.Tick();
            timer += c.unscaled ? kFrame : kFrame * c.timeScale;
            float d = std::sin(timer * c.frequency);
            ASSERT_TRUE(Near(pose.LocalPosition(), Vector3(1, 2, 3) + c.axis * d, 1e-3f))
                << c.fields << " frame " << frame;
            float along = Vector3::Dot(pose.LocalPosition() - Vector3(1, 2, 3), c.axis.Normalized());
            low = std::min(low, along);
            high = std::max(high, along);
        }
        // With scaled time stopped, the object stays at its start and both extremes remain 0, so
        // the amplitude checks apply only to cases that move.
        if (c.unscaled || c.timeScale > 0)
        {
            EXPECT_NEAR(low, -c.axis.Magnitude(), 1e-3f) << c.fields;
            EXPECT_NEAR(high, c.axis.Magnitude(), 1e-3f) << c.fields;
        }
    }
}

TEST(SinMovement, TheFirstFrameAlreadyMovesAndAPauseContinuesTheWave)
{
    LibraryScene scene;
    scene.Build(R"({"objects": [{"id": "s", "name": "Swing", "components": [{"type": "SinMovement3D"}]}]})");
    auto& swing = scene.Get<SinMovement3D>("Swing");
    platform::Transform& pose = scene.Find("Swing").GetTransform();
    scene.Tick();
    EXPECT_NEAR(pose.LocalPosition().y, std::sin(2.0f * kFrame), 1e-6f);
    scene.Tick(29);
    // 30 frames have run by now. The 100 frames while disabled must add nothing, so the next
    // enabled frame is number 31 of the wave, not 131.
    swing.SetEnabled(false);
    scene.Tick(100);
    swing.SetEnabled(true);
    scene.Tick();
    EXPECT_NEAR(pose.LocalPosition().y, std::sin(2.0f * 31 * kFrame), 1e-4f) << "no time passes while off";

    // The start position is the one of the first activation only.
    scene.Find("Swing").SetActive(false);
    // Moved while inactive: if activation captured the start again, the next frame would swing
    // around y = 50. The expected value swings around 0 and is frame 32, so the timer has also
    // survived the deactivation.
    pose.SetLocalPosition({0, 50, 0});
    scene.Find("Swing").SetActive(true);
    scene.Tick();
    EXPECT_NEAR(pose.LocalPosition().y, std::sin(2.0f * 32 * kFrame), 1e-4f);
}

// ---- SinScale3D ----

TEST(SinScale, PulsesBetweenItsScalesTowardsTheLargerFirst)
{
    LibraryScene scene;
    // The two objects run on different clocks, and the halved time scale below pulls those apart,
    // so using the wrong clock fails for either one. On "Flat" x grows while z shrinks and y has
    // equal ends, which would expose mixed-up axes.
    scene.Build(R"({"objects": [
        {"id": "a", "name": "Default", "components": [{"type": "SinScale3D"}]},
        {"id": "b", "name": "Flat", "components": [{"type": "SinScale3D", "m_FromScale": [1, 2, 3],
          "m_ToScale": [3, 2, 1], "m_Frequency": 1, "m_UseUnscaledDeltaTime": false}]}]})");
    platform::Transform& a = scene.Find("Default").GetTransform();
    platform::Transform& b = scene.Find("Flat").GetTransform();
    scene.Time().SetTimeScale(0.5f);
    float unscaled = 0.0f, scaled = 0.0f;
    float smallest = 10.0f, largest = 0.0f;
    for (int frame = 1; frame <= 300; ++frame)
    {
        scene.Tick();
        unscaled += kFrame;
        scaled += kFrame * 0.5f;
        // Maps the sine from -1..1 to a blend of 0..1. At time zero the blend is 0.5, so the
        // default pulse sets out from a scale of 1.5, halfway between 1 and 2.
        float k = (std::sin(unscaled * 2.0f) + 1.0f) * 0.5f;
        ASSERT_TRUE(Near(a.LocalScale(), Vector3(1 + k, 1 + k, 1 + k), 1e-4f)) << "frame " << frame;
        float kb = (std::sin(scaled) + 1.0f) * 0.5f;
        ASSERT_TRUE(Near(b.LocalScale(), Vector3(1 + 2 * kb, 2, 3 - 2 * kb), 1e-4f)) << "frame " << frame;
        smallest = std::min(smallest, a.LocalScale().x);
        largest = std::max(largest, a.LocalScale().x);
        if (frame == 1)
        {
            EXPECT_GT(a.LocalScale().x, 1.5f) << "starts at the midpoint and grows first";
        }
    }
    // The bounds are checked without tolerance, as the scale may not leave its range; the two
    // checks after them show that both ends are really reached. 300 frames cover 10 radians, which
    // is more than one and a half waves.
    EXPECT_GE(smallest, 1.0f);
    EXPECT_LE(largest, 2.0f);
    EXPECT_NEAR(smallest, 1.0f, 1e-3f);
    EXPECT_NEAR(largest, 2.0f, 1e-3f);
}

// ---- Under a parent ----

TEST(MotionUnderAParent, EachMotionWorksInItsParentsFrameWhileTheParentMovesTurnsAndScales)
{
    LibraryScene scene;
    scene.Build(std::string(R"({"objects": [
        {"id": "p", "name": "Parent", "position": [10, -4, 2], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
        {"id": "s", "name": "Swing", "parent": "p", "position": [1, 2, 3], "components": [
          {"type": "SinMovement3D", "m_Axis": [1, 0, 0], "m_Amplitude": 0.5, "m_Frequency": 3}]},
        {"id": "z", "name": "Pulse", "parent": "p", "components": [
          {"type": "SinScale3D", "m_FromScale": [1, 1, 1], "m_ToScale": [3, 2, 1], "m_Frequency": 3}]},
        {"id": "r", "name": "Rotor", "parent": "p", "components": [{"type": "Rotor3D", "m_Speed": 60}]},
        {"id": "b", "name": "Bouncy", "parent": "p", "components": [
          {"type": "Bouncer3D", "m_ScaleCurve": )") +
                kBumpCurve + R"(, "m_AnimationTime": 2, "m_ValueScale": 0.5}]}]})");
    platform::Transform& parent = scene.Find("Parent").GetTransform();
    platform::Transform& swing = scene.Find("Swing").GetTransform();
    platform::Transform& pulse = scene.Find("Pulse").GetTransform();
    platform::Transform& rotor = scene.Find("Rotor").GetTransform();
    platform::Transform& bouncy = scene.Find("Bouncy").GetTransform();
    auto& bouncer = scene.Get<Bouncer3D>("Bouncy");
    // This frame runs before the bounce starts, so the swing, pulse and rotor stay one frame ahead
    // of it. That is why `timer` begins at one frame while the bounce is computed from `frame`
    // alone.
    scene.Tick();
    bouncer.StartBounce();
    float timer = kFrame;
    for (int frame = 1; frame <= 90; ++frame)
    {
        // The parent goes its own way every frame; none of that may leak into the children's local poses.
        parent.SetLocalPosition(parent.LocalPosition() + Vector3{0.5f, 0.25f, 0});
        parent.SetLocalRotation(parent.LocalRotation() * Quaternion::AngleAxis(3.0f, {0, 1, 0}));
        // Compounds to about 2.4 times over the 90 frames, so a child that mixed its parent's
        // scale into its local pose would soon miss the tolerances.
        parent.SetLocalScale(parent.LocalScale() * 1.01f);
        scene.Tick();
        timer += kFrame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(Near(swing.LocalPosition(), Vector3(1 + 0.5f * std::sin(3 * timer), 2, 3), 1e-4f));
        float k = (std::sin(3 * timer) + 1) * 0.5f;
        ASSERT_TRUE(Near(pulse.LocalScale(), Vector3(1 + 2 * k, 1 + k, 1), 1e-4f));
        ASSERT_LT(Quaternion::Angle(rotor.LocalRotation(), Quaternion::AngleAxis(60.0f * timer, {0, 1, 0})),
                  0.05f);
        // Divided by the 2 s animation time: frame 60 is progress 0.5, where the curve's 2 at half
        // deviation gives a scale of 1.5. The loop ends at progress 0.75, with the bounce still
        // running.
        float s = 1.0f + (bouncer.ScaleCurve().Evaluate(frame * kFrame / 2.0f) - 1.0f) * 0.5f;
        ASSERT_TRUE(Near(bouncy.LocalScale(), Vector3(s, s, s), 1e-4f));
    }
    EXPECT_TRUE(Near(swing.Position(), parent.TransformPoint(swing.LocalPosition()), 1e-3f))
        << "so the swing rides along with its parent";
}

// ---- StartRotation3D ----

TEST(StartRotation, EqualBoundsGiveThatExactWorldRotationWhateverTheParent)
{
    LibraryScene scene;
    // Equal bounds take the chance out of the draw. The parent's rotation and the child's own 45
    // degrees are both there to be overridden, since the result is compared in world space.
    scene.Build(R"({"objects": [
        {"id": "p", "name": "Parent", "rotation": [20, 70, 0]},
        {"id": "c", "name": "Child", "parent": "p", "rotation": [0, 0, 45], "components": [
          {"type": "StartRotation3D", "m_Axis": [0, 0, 1], "m_RotationFrom": 33, "m_RotationTo": 33}]}]})");
    platform::Transform& child = scene.Find("Child").GetTransform();
    Quaternion expected = Quaternion::AngleAxis(33.0f, {0, 0, 1});
    EXPECT_LT(Quaternion::Angle(child.Rotation(), expected), 1e-3f) << "set at creation";
    // Build has already run Awake and OnEnable, while Start comes with the next frame. Overwriting
    // the rotation here and ticking on shows that neither Start nor a later update sets it again.
    child.SetLocalRotation(Quaternion::Identity());
    scene.Tick(10);
    EXPECT_LT(Quaternion::Angle(child.LocalRotation(), Quaternion::Identity()), 1e-3f) << "acts only once";
}

TEST(StartRotation, DrawsAnAngleWithinItsBoundsAboutItsAxis)
{
    LibraryScene scene(7);
    std::string objects;
    for (int i = 0; i < 40; ++i)
        objects +=
            std::string(i ? "," : "") + R"({"id": "o)" + std::to_string(i) + R"(", "name": "O)" +
            std::to_string(i) +
            R"(", "components": [{"type": "StartRotation3D", "m_RotationFrom": 10, "m_RotationTo": 80}]})";
    scene.Build(R"({"objects": [)" + objects + "]}");
    float lowest = 360.0f, highest = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        Quaternion q = scene.Find("O" + std::to_string(i)).GetTransform().Rotation();
        EXPECT_NEAR(q.x, 0.0f, 1e-6f) << "about the up axis only";
        EXPECT_NEAR(q.z, 0.0f, 1e-6f);
        // For a turn of a about y, q.y is sin(a/2) and q.w is cos(a/2), so twice the arctangent
        // gives a back: 80 degrees is stored as about 0.643 and 0.766, which yields 40, doubled to
        // 80. This holds only because x and z were just checked to be 0.
        float degrees = 2.0f * std::atan2(q.y, q.w) * platform::Mathf::Rad2Deg;
        EXPECT_GE(degrees, 10.0f - 1e-3f);
        EXPECT_LE(degrees, 80.0f + 1e-3f);
        lowest = std::min(lowest, degrees);
        highest = std::max(highest, degrees);
    }
    // Of the 70 degree range, 20 lie below 30 and 20 above 60. If the draws are even, the chance
    // that all 40 miss one of these ends is (5/7)^40, roughly one in 700,000; far fewer objects
    // would make these checks depend on the seed.
    EXPECT_LT(lowest, 30.0f) << "the draws spread over the range";
    EXPECT_GT(highest, 60.0f);
}
} // namespace
