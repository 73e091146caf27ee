// Steering and forward motion over real frames: quantised drags, the first finger only, the track bound,
// the edge slow-down, the mesh turn, the lost run and the level label.
#include "tests/player/PlayerScene.h"

#include "game/flow/ProgressKeys.h"

#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <optional>

using namespace player_test;
using Tandrel::Template00::ProgressKeys::CurenetLevel;

namespace
{
// A scene already running, standing still along x, so only steering moves the character.
void StandStill(Json& document)
{
    // Zero speed also switches off the pull back to the track bound, which depends on moveSpeed,
    // so z changes through steering alone.
    ComponentIn(document, "player", "PlayerInput")["moveSpeed"] = 0;
}

// The sideways speed of the frame just ticked, from how far the character moved sideways.
float SidewaysSpeed(PlayerScene& scene, float zBefore)
{
    // Dividing by one frame's length gives a true speed only if the character moved in just one
    // frame since zBefore was read.
    return (scene.PlayerTransform().Position().z - zBefore) / kFrame;
}

// A press at the centre, then one frame in which the finger moves by `dragPixels` (a thousandth of the view
// per pixel); returns that frame's sideways speed.
float DragOnce(PlayerScene& scene, float dragPixels)
{
    // The press gets a frame of its own, so the drag that follows is measured from 500.
    scene.game.Press(500, 1000);
    scene.Tick();
    // Read after the press frame, so that only the drag frame lies between the two positions.
    float z = scene.PlayerTransform().Position().z;
    scene.game.Drag(500 + dragPixels, 1000);
    scene.Tick();
    float speed = SidewaysSpeed(scene, z);
    // Lifting the finger and ticking once more lets the next call begin with a new press.
    scene.game.Release(500 + dragPixels, 1000);
    scene.Tick();
    return speed;
}

TEST(SteeringTest, ADragIsTakenUpToATenthOfTheViewAndCountsAsOneAndAHalfHundredthsBeyond)
{
    struct Case
    {
        float dragPixels; // of 1000 across the view
        float speed;      // with sensitivity 10
    };
    // Up to 10 pixels, 0.01 of the view, the drag is used as it is: 5 pixels give -10 * 0.005 =
    // -0.05. Anything longer counts as 0.015 whatever its length, so 10.1 and 20 both give -0.15.
    // A drag to the right lowers z.
    const Case cases[] = {
        {5.0f, -0.05f}, {10.0f, -0.1f}, {10.1f, -0.15f}, {20.0f, -0.15f}, {-500.0f, 0.15f}, {-5.0f, 0.05f},
    };
    PlayerScene scene;
    scene.BuildRunning(StandStill);
    scene.Tick();
    // The cases share one scene. Each moves the character by at most 0.15 / 60 = 0.0025, so it
    // stays near the middle and away from the edge zone.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dragPixels);
        EXPECT_NEAR(DragOnce(scene, c.dragPixels), c.speed, 1e-5f);
    }
}

TEST(SteeringTest, OnlyAMovingFirstFingerSteersAndOnlyInTheFrameItMoves)
{
    PlayerScene scene;
    scene.BuildRunning(StandStill);
    scene.Tick();
    scene.game.Press(500, 1000);
    scene.Tick();
    float z = scene.PlayerTransform().Position().z;
    scene.Tick(5);
    EXPECT_EQ(scene.PlayerTransform().Position().z, z) << "a resting finger does not steer";

    // The last argument selects the second finger. Its 100 pixel drag would give a speed of 0.15
    // in size if it steered.
    scene.game.Press(800, 1000, 1);
    scene.Tick();
    scene.game.Drag(900, 1000, 1);
    scene.Tick();
    EXPECT_EQ(scene.PlayerTransform().Position().z, z) << "a second finger is ignored";

    scene.game.Drag(505, 1000);
    scene.Tick();
    // The first finger went from 500 to 505, so -10 * 0.005 = -0.05. The z read several frames ago
    // still serves, because the checks above showed that it had not changed.
    EXPECT_NEAR(SidewaysSpeed(scene, z), -0.05f, 1e-5f);
    z = scene.PlayerTransform().Position().z;
    scene.Tick();
    EXPECT_EQ(scene.PlayerTransform().Position().z, z) << "the speed lasts one frame";
    // The finger is lifted 5 pixels from its last position, so even a release that moves must not
    // steer.
    scene.game.Release(510, 1000);
    scene.Tick();
    EXPECT_EQ(scene.PlayerTransform().Position().z, z) << "lifting the finger does not steer";
}

TEST(SteeringTest, SteeringWritesTheDragAndTheLastTouchPositionToTheDebugLog)
{
    PlayerScene scene;
    scene.BuildRunning(StandStill);
    scene.Tick();
    scene.game.Press(500, 1000);
    scene.Tick();
    {
        // The inner block limits this capture to the drag frame and ends it before the second
        // capture starts.
        platform::LogCapture log;
        scene.game.Drag(520, 1000);
        scene.Tick();
        // The log gives the full 20 pixels although steering counts this drag as only 0.015 of the
        // view. The position is written as fractions of the view: 520 of 1000 is 0.52.
        EXPECT_EQ(log.Messages(platform::LogLevel::Debug),
                  (std::vector<std::string>{"Touch delta x: 20", "(0.52, 0.50)"}));
    }
    platform::LogCapture log;
    scene.Tick();
    EXPECT_EQ(log.Messages(platform::LogLevel::Debug), (std::vector<std::string>{"(0.52, 0.50)"}))
        << "the last position is written in every steering frame";
}

TEST(SteeringTest, TheCharacterRunsForwardAtItsSpeedFromTheFirstRunningFrame)
{
    PlayerScene scene;
    scene.BuildRunning();
    scene.Tick(30);
    // Thirty frames are half a second, so 3 units. All thirty count because the scene begins in
    // the running state, without the still frame of a first press.
    EXPECT_NEAR(scene.PlayerTransform().Position().x, 6.0f * 30 * kFrame, 1e-4f);
    EXPECT_EQ(scene.PlayerTransform().Position().z, 0.0f);
    EXPECT_EQ(scene.PlayerTransform().Position().y, 0.0f);
}

TEST(SteeringTest, TheTrackBoundHoldsTheCharacterByItsForwardSpeed)
{
    struct Case
    {
        float moveSpeed;
        float z;
        float zAfter;
    };
    // levelWidth 5, characterWidth 1: the bound is 2.
    const Case cases[] = {
        {6.0f, 2.3f, 2.0f},  {6.0f, -2.3f, -2.0f}, {1.0f, 2.3f, 2.0f},
        {0.5f, 2.3f, 2.15f}, {0.0f, 2.3f, 2.3f},   {6.0f, 2.0f, 2.0f},
    };
    // One frame moves z towards the bound by a share equal to moveSpeed, at most 1. At 0.5 that is
    // 2.3 + 0.5 * (2 - 2.3) = 2.15, at 1 or more the bound is reached at once, and at 0 nothing
    // happens.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.moveSpeed << ", z " << c.z);
        PlayerScene scene;
        scene.BuildRunning(
            [&](Json& document)
            {
                ComponentIn(document, "player", "PlayerInput")["moveSpeed"] = c.moveSpeed;
                ObjectIn(document, "player")["position"] = {0, 0, c.z};
            });
        scene.Tick();
        // Where the result is the bound itself it is compared exactly; a partial step goes through
        // rounding and gets a small tolerance.
        if (c.moveSpeed >= 1.0f || c.z == 2.0f)
            EXPECT_EQ(scene.PlayerTransform().Position().z, c.zAfter);
        else
            EXPECT_NEAR(scene.PlayerTransform().Position().z, c.zAfter, 1e-6f);
    }
}

TEST(SteeringTest, SteeringOutwardsInTheEdgeZoneIsDampedByTheCurveAndInwardsItIsNot)
{
    struct Case
    {
        float slowDownRange;
        float z;
        float dragPixels;
        // Empty means undamped. The expected values fit the progress of the character's outer edge
        // through the zone from 1.25 to 2.5: at z 1.5 the edge is at 2.0, and (2.0 - 1.25) / 1.25
        // = 0.6; at z 1.25 it is 0.4.
        std::optional<float> curveAt; // where the damping curve is read, when it is
    };
    // levelWidth 5, characterWidth 1: with slowDownRange 0.5 the zone begins at 1.25.
    const Case cases[] = {
        {0.5f, 1.5f, -500.0f, 0.6f},  // outwards towards +z
        {0.5f, 1.5f, 500.0f, {}},     // inwards
        {0.5f, -1.5f, 500.0f, 0.6f},  // outwards towards -z
        {0.5f, -1.5f, -500.0f, {}},   // inwards
        {0.5f, 1.25f, -500.0f, 0.4f}, // the zone's first point
        {0.5f, 1.0f, -500.0f, {}},    // before the zone
        {0.0f, 1.9f, -500.0f, {}},    // no zone inside the bound
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "range " << c.slowDownRange << ", z " << c.z << ", drag " << c.dragPixels);
        PlayerScene scene;
        scene.BuildRunning(
            [&](Json& document)
            {
                StandStill(document);
                ComponentIn(document, "player", "PlayerInput")["slowDownRange"] = c.slowDownRange;
                ObjectIn(document, "player")["position"] = {0, 0, c.z};
            });
        scene.Tick();
        // 500 pixels are far past the 0.01 limit, so the drag counts as 0.015 and gives 0.15. A
        // leftward drag moves towards +z.
        float undamped = c.dragPixels < 0 ? 0.15f : -0.15f;
        // The factor is read from the component's own curve, so the cases hold for other curve
        // shapes. With 0.4 at 0.6 the expected speed is 0.15 * 0.4 = 0.06.
        float factor = c.curveAt ? scene.Input().speedDropOnEdges.Evaluate(*c.curveAt) : 1.0f;
        EXPECT_NEAR(DragOnce(scene, c.dragPixels), undamped * factor, 1e-5f);
    }
    // If the curve were 1 everywhere, the damped and undamped cases would expect the same speed;
    // this check rules that out.
    PlayerScene scene;
    scene.BuildRunning();
    EXPECT_NEAR(scene.Input().speedDropOnEdges.Evaluate(0.6f), 0.4f, 1e-5f) << "the fixture's curve damps";
}

TEST(SteeringTest, TheMeshTurnsTowardsTheTravelDirectionAndKeepsItsRotationStandingStill)
{
    PlayerScene scene;
    scene.BuildRunning();
    scene.Tick();
    // The mesh covers 5 / 60, a twelfth, of the way from its present rotation to the travel
    // direction in one frame.
    platform::Quaternion expected = platform::Quaternion::Lerp(
        platform::Quaternion::Identity(), platform::Quaternion::LookRotation({6, 0, 0}), 5.0f * kFrame);
    platform::Quaternion turned = scene.Find("PlayerMesh").GetTransform().Rotation();
    EXPECT_NEAR(platform::Quaternion::Angle(turned, expected), 0.0f, 0.01f);
    // Each frame leaves about eleven twelfths of the remaining turn, so after 120 more frames
    // hardly any is left and the mesh faces +x.
    scene.Tick(120);
    EXPECT_NEAR(scene.Find("PlayerMesh").GetTransform().Forward().x, 1.0f, 1e-3f);

    PlayerScene still;
    still.BuildRunning(StandStill);
    // A rotation that is neither the start pose nor the running direction, so both a reset and a
    // turn would show. Without travel it must stay exactly as set.
    platform::Quaternion rest = platform::Quaternion::Euler(0, 45, 0);
    still.Find("PlayerMesh").GetTransform().SetRotation(rest);
    still.Tick(10);
    EXPECT_EQ(still.Find("PlayerMesh").GetTransform().Rotation(), rest);
}

TEST(SteeringTest, TheLoseScreenStopsTheCharacterForGood)
{
    PlayerScene scene;
    scene.BuildRunning();
    scene.Tick(10);
    scene.Find("LoseScreen").SetActive(true);
    scene.Tick();
    // Read after the frame in which the lose screen is first seen, so later positions are compared
    // with where the character came to rest.
    platform::Vector3 stopped = scene.PlayerTransform().Position();
    EXPECT_TRUE(scene.Input().isLuse);
    EXPECT_EQ(scene.Animator().GetLayerWeight(1), 0.0f);
    EXPECT_TRUE(scene.Animator().GetBool("Luse"));

    // Whatever else changes them, every step sets them again; drags and time move nothing.
    scene.Animator().SetLayerWeight(1, 1.0f);
    scene.Animator().SetBool("Luse", false);
    scene.game.Press(500, 1000);
    scene.Tick();
    // On a live run this drag of 400 pixels would steer, so the unchanged position shows that
    // input no longer has an effect.
    scene.game.Drag(100, 1000);
    scene.Tick();
    EXPECT_EQ(scene.Animator().GetLayerWeight(1), 0.0f);
    EXPECT_TRUE(scene.Animator().GetBool("Luse"));
    EXPECT_EQ(scene.PlayerTransform().Position(), stopped);

    // Hiding the screen removes the cause but not isLuse, so the loss is remembered and not worked
    // out afresh from the screen.
    scene.Find("LoseScreen").SetActive(false);
    scene.Tick(10);
    EXPECT_TRUE(scene.Input().isLuse) << "a lost run stays lost";
    EXPECT_EQ(scene.PlayerTransform().Position(), stopped);
}

TEST(SteeringTest, CreationRepairsTheLevelCounterAndAppendsItToTheLabel)
{
    struct Case
    {
        // Empty means that the key is never written, which is a different case from a stored 0.
        std::optional<int> stored;
        int level;
    };
    // A missing counter and a stored 0 both become 1, while values from 1 upwards are kept.
    const Case cases[] = {{{}, 1}, {0, 1}, {1, 1}, {7, 7}, {12, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? *c.stored : -1);
        PlayerScene scene;
        // Stored before Load because the repair happens while the level is being created.
        if (c.stored)
            scene.game.Settings().SetInt(CurenetLevel, *c.stored);
        ASSERT_TRUE(scene.Load());
        // The repaired value is written back to the settings as well as shown, so later readers of
        // the key get it too.
        EXPECT_EQ(scene.game.Settings().GetInt(CurenetLevel), c.level);
        EXPECT_EQ(scene.Find("LevelLabel").GetComponent<platform::TextLabel>()->Text(),
                  "Level " + std::to_string(c.level));
    }
}

TEST(SteeringTest, ASlowDownRangeBeyondItsLimitsIsReportedAndKeptWithinThem)
{
    // Created before the scene, since the range is checked and reported during the build.
    platform::LogCapture log;
    PlayerScene scene;
    scene.BuildRunning([](Json& document)
                       { ComponentIn(document, "player", "PlayerInput")["slowDownRange"] = 1.5; });
    EXPECT_EQ(log.Messages(platform::LogLevel::Error).size(), 1u);
    // The field itself is changed, from 1.5 to the upper limit of 0.99, so later steering reads
    // the limited value. The lower limit is not exercised here.
    EXPECT_FLOAT_EQ(scene.Input().slowDownRange, 0.99f);
}
} // namespace
