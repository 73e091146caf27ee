// Controllers on real engine ticks: clips moving children, transitions, Play, pausing, layers, blends and
// root motion.
#include "tests/animation/AnimationTestScene.h"

#include "platform/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using fusebolt_test::AnimationScene;

namespace
{
// One step at 60 frames a second. The tests that call Tick without a step expect the same length:
// 15 frames are a quarter of a second.
constexpr float kFrame = 1.0f / 60.0f;

struct PathCase
{
    // Frames added to those of the cases before, not a total.
    int frames;
    float x;
};

TEST(AnimationPlaybackTest, ClipMovesAChildAlongItsPath)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    SceneObject& arm = scene.Object("Arm", &rig);
    SceneObject& hand = scene.Object("Hand", &arm);
    scene.Animate(rig, "Mover");
    LogCapture log;

    // The track runs x from 0 to 2 over the clip's second and holds at the end.
    const PathCase cases[] = {{15, 0.5f}, {15, 1.0f}, {30, 2.0f}, {30, 2.0f}};
    for (const auto& c : cases)
    {
        scene.Tick(c.frames);
        EXPECT_NEAR(hand.GetTransform().LocalPosition().x, c.x, 1e-4f)
            << "after " << c.frames << " more frames";
        EXPECT_FLOAT_EQ(hand.GetTransform().LocalPosition().y, 0.5f);
    }
    EXPECT_EQ(rig.GetTransform().LocalPosition(), Vector3::Zero()) << "only the animated path moves";
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << "a track whose path finds nothing is skipped quietly";
}

TEST(AnimationPlaybackTest, MissingPathIsFoundWhenAStateStarts)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    SceneObject& arm = scene.Object("Arm", &rig);
    scene.Object("Hand", &arm);
    AnimationController& controller = scene.Animate(rig, "Mover");
    // The controller has to play first, so that it looks for its paths while the child called
    // Missing does not exist yet.
    scene.Tick(2);
    SceneObject& late = scene.Object("Missing", &arm);
    // A y no track would give, so that the check below can tell an axis left alone from one that
    // was overwritten.
    late.GetTransform().SetLocalPosition({0, 7, 0});
    scene.Tick();
    EXPECT_FLOAT_EQ(late.GetTransform().LocalPosition().x, 0.0f)
        << "bound paths are not searched every frame";
    // Starting the state again makes the controller look its paths up anew, and the late child is
    // now found and driven.
    controller.Play("Move");
    scene.Tick();
    EXPECT_FLOAT_EQ(late.GetTransform().LocalPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(late.GetTransform().LocalPosition().y, 7.0f) << "axes no track animates are kept";
}

TEST(AnimationPlaybackTest, TransitionsFollowParametersAndClipEnds)
{
    AnimationScene scene;
    SceneObject& runner = scene.Object("Runner");
    SceneObject& body = scene.Object("Body", &runner);
    // Set before the controller is attached, so this becomes the rest rotation that axes without a
    // track keep and that the body returns to later.
    body.GetTransform().SetLocalEulerAngles({10, 0, 20});
    AnimationController& c = scene.Animate(runner, "Runner");
    scene.Log(runner, "log");
    const float frame = 0.125f; // exact in binary, so clip ends fall on frame boundaries

    scene.Tick(3, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Idle");
    c.SetBool("Start", true);
    scene.Tick(1, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Run") << "a bool condition";
    // The frame that takes the transition already applies the new state's pose.
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().x, 1.0f);

    c.SetBool("throwDinomyte", true);
    scene.Tick(1, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Throw");
    // Cleared while the throw plays, or the condition would be met again as soon as Run is back.
    c.SetBool("throwDinomyte", false);
    scene.Tick(2, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Throw") << "0.375 s into a 0.5 s clip";
    // The frame that entered Throw counts in full, so three frames make 0.375 s, or 0.75 of the
    // clip: 0.75 * 90 = 67.5 degrees about y.
    Quaternion expected = Quaternion::Euler(10, 67.5f, 20); // the axes no track animates stay at rest
    Quaternion actual = body.GetTransform().LocalRotation();
    // The dot product of two equal unit quaternions is 1, so a single number compares the whole
    // rotation.
    EXPECT_NEAR(Quaternion::Dot(actual, expected), 1.0f, 1e-5f);
    scene.Tick(1, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Run")
        << "taken at the clip's end, within the frame that reached it";
    EXPECT_NEAR(c.GetCurrentStateInfo().normalizedTime, 0.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Dot(body.GetTransform().LocalRotation(), Quaternion::Euler(10, 0, 20)), 1.0f,
                1e-5f)
        << "Run leaves the rotation, so it goes back to rest";

    c.SetFloat("pace", 0.05f);
    scene.Tick(1, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Idle") << "a float below its threshold";

    // Start is still true from the beginning of the test, yet the frame has to end in Walk and not
    // in Run.
    c.SetBool("Finish", true);
    scene.Tick(1, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Walk") << "from any state";
    // Finish stays true, so the Any State condition holds in every one of these frames. Four
    // frames in Walk are 0.5 s of a one second clip; a restart in each frame would leave the time
    // at 0.125.
    scene.Tick(3, frame);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Walk");
    EXPECT_NEAR(c.GetCurrentStateInfo().normalizedTime, 0.5f, 1e-6f)
        << "Any State does not restart its own target";
    // Each event of the throw appears once and in clip order, although the last frame of the throw
    // also went on into Run.
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"log: GetTNT", "log: ThrowTNT"}));
}

TEST(AnimationPlaybackTest, TimeLeftAtAClipEndGoesToTheNextState)
{
    AnimationScene scene;
    SceneObject& runner = scene.Object("Runner");
    AnimationController& c = scene.Animate(runner, "Runner");
    c.Play("Throw");
    // Two steps make 0.4 s, still inside the 0.5 s throw; the third crosses its end by 0.1 s.
    scene.Tick(2, 0.2f);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Throw");
    scene.Tick(1, 0.2f);
    AnimationStateInfo info = c.GetCurrentStateInfo();
    EXPECT_EQ(info.name, "Run");
    // 0.1 s finished the throw; Run (0.5 s long) played the other 0.1 s.
    EXPECT_NEAR(info.normalizedTime, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_TRUE(info.loop);
}

TEST(AnimationPlaybackTest, PlayRestartsAStateFromItsStart)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    SceneObject& hand = scene.Object("Hand", &scene.Object("Arm", &rig));
    AnimationController& c = scene.Animate(rig, "Mover");
    scene.Log(rig, "log");
    // 36 frames are 0.6 s, past the events at the start and the middle but short of the clip's
    // end.
    scene.Tick(36);
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"log: Mark start", "log: Mark half"}));
    c.Play("Move");
    scene.Tick();
    // Play rewinds before the next step is added, so one tick later the state is exactly one frame
    // in: x = 2 / 60.
    EXPECT_NEAR(hand.GetTransform().LocalPosition().x, 2.0f * kFrame, 1e-5f);
    EXPECT_NEAR(c.GetCurrentStateInfo().normalizedTime, kFrame, 1e-6f);
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"log: Mark start"}))
        << "its start event fires again";

    LogCapture log;
    c.Play("Sprint");
    c.Play("Sprint");
    scene.Tick();
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Move") << "an unknown state changes nothing";
    // The two calls share one line, and it is a debug line: an unknown state name is not an error.
    EXPECT_EQ(log.Messages(LogLevel::Debug).size(), 1u) << "and is said once";
}

TEST(AnimationPlaybackTest, DisabledOrInactiveControllerDoesNotAdvance)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    SceneObject& hand = scene.Object("Hand", &scene.Object("Arm", &rig));
    AnimationController& c = scene.Animate(rig, "Mover");
    scene.Log(rig, "log");
    scene.Tick(15);
    // Empties the journal of the start event, so that later checks see only what happens after the
    // pause.
    scene.TakeJournal();
    float normalized = c.GetCurrentStateInfo().normalizedTime;

    c.SetEnabled(false);
    // Moves the hand away from where the clip would put it, so that a single write by the paused
    // controller would show.
    hand.GetTransform().SetLocalPosition({9, 9, 9});
    scene.Tick(30);
    EXPECT_EQ(hand.GetTransform().LocalPosition(), Vector3(9, 9, 9)) << "nothing is applied";
    EXPECT_FLOAT_EQ(c.GetCurrentStateInfo().normalizedTime, normalized);
    EXPECT_TRUE(scene.TakeJournal().empty()) << "no event passes";

    c.SetEnabled(true);
    // The component is enabled again but its object is inactive, the second way to pause, which
    // must hold the time just the same.
    rig.SetActive(false);
    scene.Tick(30);
    EXPECT_FLOAT_EQ(c.GetCurrentStateInfo().normalizedTime, normalized);

    rig.SetActive(true);
    scene.Tick(15);
    // 15 frames before the pauses and 15 after make 0.5 s, so x = 1; the 60 paused frames count
    // for nothing.
    EXPECT_NEAR(hand.GetTransform().LocalPosition().x, 1.0f, 1e-4f) << "it goes on where it paused";
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"log: Mark half"}));
}

struct RootCase
{
    bool on;
    // World position after one second of walking.
    Vector3 after;
};

TEST(AnimationPlaybackTest, RootMotionMovesTheObjectOnlyWhenOn)
{
    // Walk's root velocity is 2 units a second along the object's own forward; the object faces world +x.
    const RootCase cases[] = {{false, {0, 1, 0}}, {true, {2, 1, 0}}};
    for (const auto& c : cases)
    {
        // A scene of its own for each case, so the second walker does not start from where the
        // first one ended.
        AnimationScene scene;
        SceneObject& walker = scene.Object("Walker");
        // A turn of 90 degrees about y carries forward from +z to +x. Eight steps of 0.125 s are
        // one second, so the walker gains 2 in x and keeps its height of 1.
        walker.GetTransform().SetPositionAndRotation({0, 1, 0}, Quaternion::Euler(0, 90, 0));
        AnimationController& controller = scene.Animate(walker, "Walker");
        controller.SetApplyRootMotion(c.on);
        scene.Tick(8, 0.125f);
        Vector3 p = walker.GetTransform().Position();
        EXPECT_NEAR(p.x, c.after.x, 1e-4f) << "root motion " << c.on;
        EXPECT_NEAR(p.y, c.after.y, 1e-4f);
        EXPECT_NEAR(p.z, c.after.z, 1e-4f);
    }
}

TEST(AnimationPlaybackTest, RootMotionSwitchedOnMidwayMovesFromThenOn)
{
    AnimationScene scene;
    SceneObject& walker = scene.Object("Walker");
    AnimationController& c = scene.Animate(walker, "Walker");
    scene.Tick(4, 0.125f);
    c.SetApplyRootMotion(true);
    scene.Tick(4, 0.125f);
    // Only the second half second counts: 0.5 s * 2 = 1. A result of 2 would mean that the motion
    // skipped earlier was made up for.
    EXPECT_NEAR(walker.GetTransform().Position().z, 1.0f, 1e-4f);
}

// Both results are a mix by weight w: x = 1 + (3 - 1) * w and scaleY = 1 + (2 - 1) * w. For w =
// 0.25 that gives 1.5 and 1.25.
struct LayerCase
{
    float weight;
    float x;      // base says 1, the upper layer 3
    float scaleY; // only the upper layer animates it: 2 over its rest value of 1
};

TEST(AnimationPlaybackTest, HigherLayersOverrideLowerOnesByTheirWeight)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    SceneObject& body = scene.Object("Body", &rig);
    AnimationController& c = scene.Animate(rig, "Layered");
    EXPECT_FLOAT_EQ(c.GetLayerWeight(1), 0.5f) << "the asset's weight";
    const LayerCase cases[] = {
        {0.5f, 2.0f, 1.5f}, {1.0f, 3.0f, 2.0f}, {0.0f, 1.0f, 1.0f}, {0.25f, 1.5f, 1.25f}};
    for (const auto& k : cases)
    {
        c.SetLayerWeight(c.GetLayerIndex("Upper"), k.weight);
        // Several frames, because a mix that started from the last frame's result would creep: at
        // weight 0.5 the scale would go 1.5, 1.75, 1.875 instead of staying at 1.5.
        scene.Tick(3);
        EXPECT_NEAR(body.GetTransform().LocalPosition().x, k.x, 1e-5f) << "weight " << k.weight;
        EXPECT_NEAR(body.GetTransform().LocalScale().y, k.scaleY, 1e-5f)
            << "weight " << k.weight << ", stays put";
    }
    c.SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(c.GetLayerWeight(0), 1.0f) << "the base layer always weighs 1";
    c.SetLayerWeight(1, 7.0f);
    EXPECT_FLOAT_EQ(c.GetLayerWeight(1), 1.0f) << "weights are clamped";
    // The second argument is the layer. It weighs 1 at this point, so any pose left over from the
    // old state would show in full.
    c.Play("Empty", 1);
    scene.Tick();
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().x, 1.0f) << "an empty state leaves the layers below";
    EXPECT_FLOAT_EQ(body.GetTransform().LocalScale().y, 1.0f) << "and its channels go back to rest";
}

TEST(AnimationPlaybackTest, TransitionBlendsTheTwoStatesOverItsDuration)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    SceneObject& body = scene.Object("Body", &rig);
    AnimationController& c = scene.Animate(rig, "Fade");
    // Lets the first state play before the parameter changes, so that there is something to blend
    // from.
    scene.Tick();
    c.SetBool("Go", true);
    scene.Tick(2, 0.125f);
    EXPECT_TRUE(c.IsInTransition());
    // The state being entered is already the current one while the blend still runs.
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Right");
    EXPECT_NEAR(body.GetTransform().LocalPosition().x, 0.5f, 1e-5f) << "half way from 0 to 1";
    // The two pairs of steps add up to the 0.5 s the blend takes, after which the new state alone
    // sets the pose.
    scene.Tick(2, 0.125f);
    EXPECT_FALSE(c.IsInTransition());
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().x, 1.0f);
}

TEST(AnimationPlaybackTest, ActiveTrackSwitchesAChildOnAndOff)
{
    AnimationScene scene;
    SceneObject& lamp = scene.Object("Lamp");
    SceneObject& light = scene.Object("Light", &lamp);
    // The controller sits on the parent. On the light itself it would stop with the object it
    // switched off and could never switch it on again.
    scene.Animate(lamp, "Blinker");
    // On for the first half of each second; the cycle's end holds the last key, off.
    const bool expected[] = {true, false, false, false, true, false, false, false};
    for (bool on : expected)
    {
        // Steps of a quarter second sample the clip at 0.25, 0.5, 0.75 and 1: a key counts from
        // its own time, so 0.5 is off, and 1 still belongs to the cycle that ends there.
        scene.Tick(1, 0.25f);
        EXPECT_EQ(light.ActiveSelf(), on);
    }
}

TEST(AnimationPlaybackTest, ParametersOfTheWrongKindOrNameAreIgnored)
{
    AnimationScene scene;
    SceneObject& runner = scene.Object("Runner");
    AnimationController& c = scene.Animate(runner, "Runner");
    EXPECT_FLOAT_EQ(c.GetFloat("pace"), 1.0f) << "defaults come from the asset, before the first frame";
    LogCapture log;
    // Start exists but is a bool, and Jump does not exist. Both calls are dropped, each name gives
    // one debug line, and the second Jump adds none.
    c.SetFloat("Start", 1.0f);
    c.SetBool("Jump", true);
    c.SetBool("Jump", true);
    EXPECT_FALSE(c.GetBool("Start"));
    EXPECT_FALSE(c.GetBool("Jump"));
    EXPECT_EQ(log.Messages(LogLevel::Debug).size(), 2u) << "one line per name";
    // The earlier misuse must not spoil the name: a call of the right kind still works.
    c.SetBool("Start", true);
    EXPECT_TRUE(c.GetBool("Start"));
}

TEST(AnimationPlaybackTest, WithoutTheSystemAControllerDoesNothing)
{
    // A bare engine instead of AnimationScene, so no animation system is there to load the asset
    // or advance the controller. Every call must still be accepted and the getters must return
    // their empty values.
    Engine engine;
    RegisterAnimationTypes();
    SceneObject& o = engine.GetWorld().CreateObject("o");
    auto& c = o.AddComponent<AnimationController>();
    c.SetController("Runner");
    c.SetBool("Start", true);
    c.Play("Run");
    engine.Tick(kFrame);
    EXPECT_FALSE(c.GetBool("Start"));
    EXPECT_EQ(c.LayerCount(), 0);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "");
}
} // namespace

namespace
{
TEST(AnimationPlaybackTest, AWildSpeedCountsCyclesInsteadOfOverflowing)
{
    AnimationScene scene;
    SceneObject& runner = scene.Object("Runner");
    scene.Log(runner, "log");
    AnimationController& controller = scene.Animate(runner, "WildSpeed");
    scene.Tick();
    AnimationStateInfo info = controller.GetCurrentStateInfo();
    ASSERT_TRUE(info.IsName("Wild"));
    EXPECT_GT(info.normalizedTime, 1e18f) << "billions of cycles in one frame";
    // Checked on its own, because infinity would also pass the comparison above.
    EXPECT_TRUE(std::isfinite(info.normalizedTime));
    // Only the last few cycles of a step are played, so its events stay few.
    EXPECT_GT(fusebolt_test::EventJournal().size(), 0u);
    // The cap is for one frame, 3 * 18 = 54 events, however many cycles the step covers; the 30
    // frames below may add 30 times as much.
    EXPECT_LE(fusebolt_test::EventJournal().size(), 3u * 18u);

    float before = info.normalizedTime;
    // Clears the shared journal so that the next count covers only the 30 frames that follow.
    fusebolt_test::EventJournal().clear();
    scene.Tick(30);
    // Equal is allowed, as a float this large may not change when more is added; what must not
    // happen is a drop.
    EXPECT_GE(controller.GetCurrentStateInfo().normalizedTime, before) << "the count never wraps around";
    EXPECT_LE(fusebolt_test::EventJournal().size(), 30u * 3u * 18u);

    // A parameter can push the speed past what a float holds: the state holds still rather than spin.
    controller.SetFloat("boost", 1e30f);
    controller.Play("Boosted");
    scene.Tick(3);
    info = controller.GetCurrentStateInfo();
    ASSERT_TRUE(info.IsName("Boosted"));
    EXPECT_TRUE(std::isfinite(info.normalizedTime));
    // With the check above this rules out infinity, NaN and a negative time after the overflow.
    EXPECT_GE(info.normalizedTime, 0.0f);
}
} // namespace
