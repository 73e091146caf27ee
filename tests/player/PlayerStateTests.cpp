// The player state machine over real frames: the first press, the level-start report, the tutorial, the
// initial state chosen by the scene, the finish contact and the application's frame rate.
#include "tests/player/PlayerScene.h"

#include "game/flow/ProgressKeys.h"

#include "platform/log/Log.h"
#include "platform/ui/UiGroup.h"

#include <gtest/gtest.h>

using namespace player_test;
using platform::RecordedCallKind;

namespace
{
// Each test gets its own PlayerScene, queues input through scene.game, ticks frames and then reads
// the controller, the transform or the recorded analytics calls. The In... helpers compare the
// current state's address with the controller's own state members, so they tell which instance is
// current and are all false while there is no current state.
class PlayerStateTest : public ::testing::Test
{
protected:
    const Tandrel::Runner::IPlayerState* State() { return scene.Controller().CurrentState(); }
    bool InStart() { return State() == &scene.Controller().startState; }
    bool InRunning() { return State() == &scene.Controller().runningState; }
    bool InFinish() { return State() == &scene.Controller().finishState; }
    bool InUI() { return State() == &scene.Controller().uiState; }
    float TutorialAlpha() { return scene.Find("Tutorial").GetComponent<platform::UiGroup>()->Alpha(); }
    // Counts over everything client A has recorded since the scene was made, so the result is a
    // running total: after a second press, a value still at 1 means that no further event was
    // sent.
    std::size_t LevelStarts()
    {
        std::size_t n = 0;
        // The kind is checked as well as the name because the same list also records flushes.
        for (const auto& call : scene.game.clientA.Calls())
            if (call.kind == RecordedCallKind::Event && call.eventName == "level_start")
                ++n;
        return n;
    }

    PlayerScene scene;
};

TEST_F(PlayerStateTest, TheFirstPressStartsTheRunReportsItOnceAndHidesTheTutorial)
{
    // Stored before Load so that the counter is already 3 when the level is created. It comes back
    // as level_count 3 in both payloads below, while level_number is 0.
    scene.game.Settings().SetInt(Tandrel::Template00::ProgressKeys::CurenetLevel, 3);
    ASSERT_TRUE(scene.Load());
    scene.Tick(30);
    EXPECT_TRUE(InStart());
    EXPECT_EQ(scene.PlayerTransform().Position(), platform::Vector3::Zero()) << "the character waits";
    EXPECT_FLOAT_EQ(TutorialAlpha(), 1.0f);
    EXPECT_EQ(LevelStarts(), 0u);

    // The press is only queued here; the next Tick delivers it, so the state is checked after that
    // frame.
    scene.game.Press(300, 900);
    scene.Tick();
    EXPECT_TRUE(InRunning());
    EXPECT_FLOAT_EQ(TutorialAlpha(), 0.0f);
    EXPECT_EQ(scene.PlayerTransform().Position().x, 0.0f) << "no movement in the frame of the press";
    EXPECT_FALSE(scene.Animator().GetBool("Start"));

    scene.Tick();
    // One frame at 6 units a second is 6 / 60 = 0.1. A total of 0.2 here would mean that the press
    // frame had moved the character too.
    EXPECT_NEAR(scene.PlayerTransform().Position().x, 6.0f / 60.0f, 1e-5f) << "the first step follows";
    EXPECT_TRUE(scene.Animator().GetBool("Start"));

    // Client A: the event with its typed payload in order, then a flush; client B: the same as text.
    const auto& a = scene.game.clientA.Calls();
    // Exactly one event and one flush are expected, and the fatal assertion stops the test before
    // a[0] and a[1] are read from a shorter list.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].eventName, "level_start");
    // The integer and string types are spelled out so that the comparison covers the type of each
    // value too: progress is the text "0", whereas level_number is the integer 0.
    std::vector<std::pair<std::string, platform::AnalyticsValue>> expectedA = {
        {"level_number", std::int32_t{0}},
        {"level_count", std::int32_t{3}},
        {"result", std::string("start")},
        {"progress", std::string("0")},
        {"level_random", true}};
    // Copying into a vector of pairs makes one comparison cover names, values, order and length.
    std::vector<std::pair<std::string, platform::AnalyticsValue>> gotA(a[0].params.begin(),
                                                                       a[0].params.end());
    EXPECT_EQ(gotA, expectedA);
    EXPECT_EQ(a[1].kind, RecordedCallKind::Flush);

    // Client B's calls are filtered by kind, so calls of other kinds do not affect the count. The
    // pointers refer into its recording and are last used before the next Tick can add to it.
    std::vector<const platform::RecordingAttributionClientB::Call*> events;
    for (const auto& call : scene.game.clientB.Calls())
        if (call.kind == RecordedCallKind::Event)
            events.push_back(&call);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->eventName, "level_start");
    std::vector<std::pair<std::string, std::string>> expectedB = {{"level_number", "0"},
                                                                  {"level_count", "3"},
                                                                  {"result", "start"},
                                                                  {"progress", "0"},
                                                                  {"level_random", "true"}};
    std::vector<std::pair<std::string, std::string>> gotB(events[0]->params.begin(), events[0]->params.end());
    EXPECT_EQ(gotB, expectedB);
    // Comparing sequence numbers across the two clients relies on both recordings being numbered
    // on one common scale.
    EXPECT_LT(events[0]->sequence, a[1].sequence) << "client A flushes after client B has the event";

    // More presses while running change nothing here.
    scene.game.Release(300, 900);
    scene.Tick();
    // The first finger was released a frame earlier, so this is a new press and not the old one
    // continuing.
    scene.game.Press(600, 900);
    scene.Tick(3);
    EXPECT_TRUE(InRunning());
    EXPECT_EQ(LevelStarts(), 1u);
}

TEST_F(PlayerStateTest, AFingerAlreadyDownWhenTheSceneStartsDoesNotStartTheRunButANewPressDoes)
{
    scene.game.Press(500, 1000);
    scene.Tick(); // the finger goes down before the level exists
    ASSERT_TRUE(scene.Load());
    // Moving the held finger and waiting twenty frames checks that neither a drag nor a long hold
    // is taken for the first press.
    scene.game.Drag(520, 1000);
    scene.Tick(20);
    EXPECT_TRUE(InStart());
    EXPECT_EQ(LevelStarts(), 0u);

    // Lifting the old finger gets its own frame and check, so the start that follows can only come
    // from the new press.
    scene.game.Release(520, 1000);
    scene.Tick();
    EXPECT_TRUE(InStart());
    scene.game.Press(500, 1000);
    scene.Tick();
    EXPECT_TRUE(InRunning());
    EXPECT_EQ(LevelStarts(), 1u);
}

TEST_F(PlayerStateTest, AFinishContactEndsTheRunFromAnyStateAndSendsNoLevelStart)
{
    ASSERT_TRUE(scene.Load());
    // One frame runs without a press, so the character is still in the start state when the
    // contact arrives.
    scene.Tick();
    scene.Touch("Finish");
    EXPECT_TRUE(InFinish()) << "straight from the start";
    EXPECT_EQ(LevelStarts(), 0u);

    scene.game.Press(500, 1000);
    scene.Tick(10);
    EXPECT_TRUE(InFinish()) << "presses do nothing in the finish";
    EXPECT_EQ(LevelStarts(), 0u);
    // Exact equality works because nothing may move the character: a single running frame at 6
    // units a second would already add 0.1 to x.
    EXPECT_EQ(scene.PlayerTransform().Position().x, scene.Find("Finish").GetTransform().Position().x)
        << "no code moves the character after the finish";

    // The contact is ended first so that the second Touch begins a new one.
    scene.Leave("Finish");
    scene.Touch("Finish");
    EXPECT_TRUE(InFinish()) << "a second finish contact leaves it there";
}

TEST_F(PlayerStateTest, TheSceneChoosesTheInitialState)
{
    struct Case
    {
        const char* playerState;
        bool moves;
    };
    const Case cases[] = {{"Start", false}, {"Running", true}, {"Finish", false}, {"UI", false}};
    // The state is read from the scene document, so each case edits and builds a scene of its own
    // and leaves the fixture's scene unused.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerState);
        PlayerScene fresh;
        fresh.Build(
            [&](Json& document)
            { ComponentIn(document, "player", "PlayerStateController")["playerState"] = c.playerState; });
        // Ten frames are plenty to tell the cases apart: a character running at 6 units a second
        // covers about one unit.
        fresh.Tick(10);
        EXPECT_EQ(fresh.PlayerTransform().Position().x > 0.0f, c.moves);
    }
}

TEST_F(PlayerStateTest, TheUIStateStandsStillUntilAFinishContact)
{
    scene.Build([](Json& document)
                { ComponentIn(document, "player", "PlayerStateController")["playerState"] = "UI"; });
    scene.Tick();
    // From the start state this press would begin the run and send level_start; here it must do
    // neither.
    scene.game.Press(500, 1000);
    scene.Tick(5);
    EXPECT_TRUE(InUI());
    EXPECT_EQ(LevelStarts(), 0u);
    EXPECT_EQ(scene.PlayerTransform().Position(), platform::Vector3::Zero());
    scene.Touch("Finish");
    EXPECT_TRUE(InFinish());
}

TEST_F(PlayerStateTest, AnInitialStateOutsideTheFourIsReportedNamingTheObjectAndRunsNothing)
{
    // The capture has to exist before Build, because the error is reported while the scene is
    // being built.
    platform::LogCapture log;
    scene.Build([](Json& document)
                { ComponentIn(document, "player", "PlayerStateController")["playerState"] = 7; });
    std::vector<platform::LogEntry> errors;
    for (const auto& entry : log.Entries())
        if (entry.level == platform::LogLevel::Error)
            errors.push_back(entry);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("playerState 7"), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].contextName.find("Player"), std::string::npos) << errors[0].contextName;
    // The current state stays null instead of falling back to one of the four. The frames and the
    // press below check that updates and input cope with that.
    EXPECT_EQ(scene.Controller().CurrentState(), nullptr);

    scene.Tick();
    scene.game.Press(500, 1000);
    scene.Tick(10);
    EXPECT_EQ(scene.Controller().CurrentState(), nullptr);
    EXPECT_EQ(LevelStarts(), 0u);
    EXPECT_EQ(scene.PlayerTransform().Position(), platform::Vector3::Zero());
}

TEST_F(PlayerStateTest, CreationSetsSixtyFramesASecondWithVerticalSyncOff)
{
    platform::Application& application = scene.game.engine.GetApplication();
    // Both settings are first moved away from the expected 60 and 0, so the test cannot pass on
    // values that were there before Load.
    application.SetTargetFrameRate(30);
    application.SetVSyncCount(2);
    ASSERT_TRUE(scene.Load());
    EXPECT_EQ(application.TargetFrameRate(), 60);
    EXPECT_EQ(application.VSyncCount(), 0);
}
} // namespace
