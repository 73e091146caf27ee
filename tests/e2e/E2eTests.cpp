// Whole runs through the real content, played as the headless front-end plays them.
#include "tests/support/ContentRunTest.h"
#include "tests/support/TempFolder.h"

#include "app/session/SimSession.h"

#include "game/flow/Game.h"
#include "game/flow/ProgressKeys.h"
#include "game/player/PlayerInput.h"

#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StoreWrites.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <limits>

using fusebolt_sim::LevelResult;
using fusebolt_sim::SimConfig;
using fusebolt_sim::SimSession;
using fusebolt_test::ReadLines;
using fusebolt_test::TempFolder;

namespace
{
using E2eTest = fusebolt_test::ContentRunTest;

TEST_F(E2eTest, AFirstLaunchStoresItsSettingsWithOneWrite)
{
    // Several components set up keys as the first scene wakes; the file is replaced once for all of them.
    int settingsWrites = 0;
    // Each reported write adds 0 or 1 to the count, so writes of other files leave it alone.
    const platform::StoreWrites writes([&](const std::filesystem::path& file)
                                       { settingsWrites += file.filename() == "settings.json"; });
    SimConfig config = Config(0, 7);
    // The config takes only a pointer, so the observer is declared ahead of the session and
    // outlives it.
    config.storeWrites = &writes;
    SimSession session(config);
    std::vector<std::string> problems;
    const bool started = session.Start(problems);
    ASSERT_TRUE(started) << ::testing::PrintToString(problems);
    EXPECT_EQ(settingsWrites, 1);
    // The values are read through a second Settings object opened on the file, so they must
    // already be on disk while the session is still alive.
    for (const char* key : {"Level", "LevelFake", "CurenetLevel"})
        EXPECT_EQ(platform::Settings(data.Root() / "settings.json").GetInt(key), 1) << key;
}

TEST_F(E2eTest, AFreshInstallWinsLevelZeroAndBothJournalsHoldTheExactReports)
{
    SimConfig config = Config(0, 7);
    config.autoplay = true;
    {
        // The inner block destroys the session before the journals are read, so nothing it writes
        // on its way out can be missed.
        SimSession session(config);
        std::vector<std::string> problems;
        ASSERT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
        session.Run();
        ASSERT_EQ(session.Results().size(), 1u);
        const LevelResult& level = session.Results()[0];
        EXPECT_EQ(level.outcome, "win");
        EXPECT_GT(level.tier, 0);
        EXPECT_EQ(level.settings.at("CurenetLevel"), 2);
        // A fresh install starts from no score, so after one win the total is exactly this level's
        // dynamite.
        EXPECT_EQ(level.settings.at("TotalScore"), level.dynamite);
        EXPECT_EQ(level.settings.at("Level"), 1);
        EXPECT_EQ(level.settings.at("LevelFake"), 1);
        EXPECT_EQ(session.ActiveBuildIndex(), 1);
    }
    const auto a = ReadLines(data.Root() / "analytics-a.jsonl");
    // Two reports, each followed by a flush. level_count goes from 1 at the start to 2 at the
    // finish while level_number stays 0, so the finish carries the count already raised by the
    // win.
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(
        a[0],
        R"({"event":"level_start","params":{"level_number":0,"level_count":1,"result":"start","progress":"0","level_random":true}})");
    EXPECT_EQ(a[1], R"({"flush":true})");
    EXPECT_EQ(
        a[2],
        R"({"event":"level_finish","params":{"level_number":0,"level_count":2,"result":"win","progress":"100","level_random":true}})");
    EXPECT_EQ(a[3], R"({"flush":true})");
    const auto b = ReadLines(data.Root() / "attribution-b.jsonl");
    std::vector<std::string> events;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // Other kinds of line in this journal are passed over and not pinned here.
    for (const auto& line : b)
        if (line.rfind(R"({"event")", 0) == 0)
            events.push_back(line);
    // The same two reports as in the first journal, but here each parameter is a quoted string:
    // "0" for 0 and "true" for true.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(
        events[0],
        R"({"event":"level_start","params":{"level_number":"0","level_count":"1","result":"start","progress":"0","level_random":"true"}})");
    EXPECT_EQ(
        events[1],
        R"({"event":"level_finish","params":{"level_number":"0","level_count":"2","result":"win","progress":"100","level_random":"true"}})");
}

TEST_F(E2eTest, TheAutoplayerTapsThePlayButtonAsAPlayerWould)
{
    SimConfig config = Config(0, 2);
    config.autoplay = true;
    config.maxFrames = 120; // two seconds: the menu shows and the run starts
    SimSession session(config);
    std::vector<std::string> problems;
    ASSERT_TRUE(session.Start(problems));
    session.PlayLevel();
    ASSERT_NE(Tandrel::Template00::Game::Instance(), nullptr);
    EXPECT_EQ(Tandrel::Template00::Game::Instance()->State(), Tandrel::Template00::GameState::Game)
        << "the tap hit the play button, so the menu moved on to the game";
}

// Scene files cannot give a track such widths any more, but the autoplayer must not hang on one whatever set
// it: steps of a quarter unit stop moving a float past a few million.
TEST_F(E2eTest, TheAutoplayerKeepsPlayingOnATrackOfAnyWidth)
{
    // From 4194304 up, neighbouring floats are at least 0.5 apart, so 4194304 + 0.25 rounds back
    // to 4194304. The largest finite values also overflow to infinity when doubled, NaN makes
    // every ordered comparison false, and -1 turns a left-to-right range inside out.
    const float widths[] = {1e30f,
                            3.4e38f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -1.0f};
    for (float width : widths)
    {
        SCOPED_TRACE(width);
        SimConfig config = Config(0, 3);
        config.autoplay = true;
        config.maxFrames = 60 * 5; // the menu, then a few seconds of steering
        SimSession session(config);
        std::vector<std::string> problems;
        ASSERT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
        platform::SceneObject* player = session.GetRuntime().GetWorld().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        auto* input = player->GetComponent<Tandrel::Runner::PlayerInput>();
        ASSERT_NE(input, nullptr);
        // Set after Start, which loads the scene the player is found in, and before PlayLevel, so
        // the whole run is steered with this width.
        input->levelWidth = width;
        const float startX = player->GetTransform().Position().x;
        const LevelResult level = session.PlayLevel();
        // Reaching the full 300 frames shows that the loop neither hung nor stopped early on a win
        // or a loss.
        EXPECT_EQ(level.frames, config.maxFrames);
        EXPECT_GT(player->GetTransform().Position().x, startX + 1.0f) << "the run started and went on";
    }
}

TEST_F(E2eTest, FourWinsInARowComeBackToTheFirstSceneOnLevelFive)
{
    SimConfig config = Config(0, 11);
    config.autoplay = true;
    config.levels = 4;
    SimSession session(config);
    std::vector<std::string> problems;
    ASSERT_TRUE(session.Start(problems));
    session.Run();
    ASSERT_EQ(session.Results().size(), 4u);
    int total = 0;
    // TotalScore must be the running sum at each level, not just at the end: wins worth 30 and 45
    // would have to read 30, then 75.
    for (int i = 0; i < 4; ++i)
    {
        const LevelResult& level = session.Results()[static_cast<size_t>(i)];
        EXPECT_EQ(level.buildIndex, i);
        EXPECT_EQ(level.outcome, "win") << "build index " << i;
        total += level.dynamite;
        EXPECT_EQ(level.settings.at("TotalScore"), total);
    }
    // The wins come on build indices 0 to 3, and the next one wraps to 0, while CurenetLevel keeps
    // counting from 1 to 5.
    EXPECT_EQ(session.ActiveBuildIndex(), 0);
    EXPECT_EQ(session.Results().back().settings.at("CurenetLevel"), 5);
}

TEST_F(E2eTest, ALostRunRestartsTheSameLevelWithTheSettingsUnchanged)
{
    // One tap starts the run; with no steering the first door ends it.
    std::vector<std::string> problems;
    // Each script line names a frame, a press or lift, the pointer id and a screen point, matching
    // the events queued by hand below.
    auto script =
        platform::InputScript::Parse("frame 60 down 0 270 300\nframe 61 up 0 270 300\n", "idle", problems);
    ASSERT_TRUE(script);
    // Starting on build index 2 lets the last checks tell a restart of this level from a return to
    // the first scene.
    SimConfig config = Config(2, 3);
    config.input = *script;
    config.maxFrames = 60 * 40;
    SimSession session(config);
    ASSERT_TRUE(session.Start(problems));
    LevelResult lost = session.PlayLevel();
    ASSERT_EQ(lost.outcome, "lose");
    ASSERT_TRUE(session.Look().LoseShowing());

    // Tap the lose screen's button where it is on the screen, as a finger would.
    platform::Runtime& runtime = session.GetRuntime();
    auto* button = session.Look().loseScreen->GetComponentInChildren<platform::UiButton>();
    ASSERT_NE(button, nullptr);
    platform::Vector2 at = button->Object().GetComponent<platform::UiRect>()->ScreenRect().Center();
    runtime.input.Queue({platform::PointerEvent::Kind::Down, 0, at});
    runtime.Tick();
    runtime.input.Queue({platform::PointerEvent::Kind::Up, 0, at});
    // The lift is queued but not yet ticked, so the count taken here is from before the tap
    // completes.
    int loads = runtime.scenes.LoadCount();
    // The load may come some frames after the lift. The loop stops at the first one, and after ten
    // frames without any the check below fails instead of the test hanging.
    for (int i = 0; i < 10 && runtime.scenes.LoadCount() == loads; ++i)
        runtime.Tick();
    EXPECT_EQ(runtime.scenes.LoadCount(), loads + 1);
    EXPECT_EQ(runtime.scenes.ActiveBuildIndex(), 2) << "a restart reloads the same level";
    // The expected values were kept when the level was lost and the live ones are read after the
    // reload, so a change made by the restart itself would show.
    EXPECT_EQ(runtime.settings->GetInt("CurenetLevel"), lost.settings.at("CurenetLevel"));
    EXPECT_EQ(runtime.settings->GetInt("TotalScore"), lost.settings.at("TotalScore"));
    EXPECT_EQ(runtime.settings->GetInt("Level"), lost.settings.at("Level"));
    EXPECT_EQ(runtime.settings->GetInt("LevelFake"), lost.settings.at("LevelFake"));
}

TEST_F(E2eTest, ARecordedRunReplaysToTheIdenticalReport)
{
    SimConfig config = Config(1, 5);
    config.autoplay = true;
    config.record = true;
    config.levels = 2;
    nlohmann::ordered_json first;
    platform::InputScript recorded;
    {
        SimSession session(config);
        std::vector<std::string> problems;
        ASSERT_TRUE(session.Start(problems));
        session.Run();
        // The report and the script are copied out here because the session ends with this block.
        first = session.ReportJson();
        recorded = *session.Recorded();
    }
    // The first folder now holds the progress of two levels. The replay needs an empty one to
    // start from the same settings as the recorded run.
    TempFolder again;
    // Seed, start level and level count carry over from the recorded run; the input must now come
    // from the script alone, so the autoplayer is switched off.
    SimConfig replay = config;
    replay.autoplay = false;
    replay.record = false;
    replay.dataFolder = again.Root();
    // The replay goes through the script's text, as a file would.
    std::vector<std::string> problems;
    auto script = platform::InputScript::Parse(recorded.ToText(), "recorded", problems);
    ASSERT_TRUE(script) << ::testing::PrintToString(problems);
    replay.input = *script;
    SimSession session(replay);
    ASSERT_TRUE(session.Start(problems));
    session.Run();
    // ordered_json keeps keys in the order they were inserted, so comparing the text checks the
    // order of the fields as well as their values.
    EXPECT_EQ(session.ReportJson().dump(2), first.dump(2));
}
} // namespace
