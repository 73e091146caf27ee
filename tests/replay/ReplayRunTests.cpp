// A run played live by touch, as the page plays it (a person's finger on a phone's screen, a safe area,
// stored progress), and its replay played by the headless front-end: the same report and the same pose at the
// last frame.
#include "tests/support/ContentRunTest.h"

#include "app/session/PoseTrace.h"
#include "app/session/Replay.h"
#include "app/session/SimSession.h"

#include "platform/storage/Settings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using fusebolt_sim::ScreenButton;
using fusebolt_sim::SimSession;
using platform::PointerEvent;
using ReplayRunTest = fusebolt_test::ContentRunTest;

// The centre of the first button of `buttons` that a finger could press now.
std::optional<platform::Vector2> Pressable(const std::vector<ScreenButton>& buttons)
{
    for (const ScreenButton& entry : buttons)
    {
        const platform::UiButton* button = entry.button.Get();
        if (button && button->IsInteractable() && button->Object().ActiveInHierarchy() && entry.rect)
            return entry.rect->ScreenRect().Center();
    }
    return std::nullopt;
}

// Plays the loaded level like a person: PLAY, a few drags left and right, then the end screen's button.
void PlayByTouch(SimSession& session)
{
    session.BeginLevel();
    int finger = 0;
    bool played = false;
    long long endTap = -1;
    for (long long frame = 1; frame < 60 * 120; ++frame)
    {
        const auto& look = session.Look();
        if (frame >= 20 && !played)
            if (auto play = Pressable(look.menuButtons))
            {
                session.Touch({PointerEvent::Kind::Down, finger, *play});
                session.Touch({PointerEvent::Kind::Up, finger, *play});
                played = true;
            }
        // A drag every two seconds, a different finger each time, sideways by a third of the screen.
        if (frame > 60 && frame % 120 < 24)
        {
            const int phase = static_cast<int>(frame % 120);
            const float side = (frame / 120) % 2 == 0 ? 1.0f : -1.0f;
            const platform::Vector2 at{390.0f + side * 11.3f * static_cast<float>(phase),
                                       700.0f + 0.37f * phase};
            if (phase == 0)
                session.Touch({PointerEvent::Kind::Down, ++finger, at});
            else if (phase == 23)
                session.Touch({PointerEvent::Kind::Up, finger, at});
            else
                session.Touch({PointerEvent::Kind::Move, finger, at});
        }
        if (endTap < 0 && (look.WinShowing() || look.LoseShowing()))
            endTap = frame + 90; // as a person reads the screen first
        if (frame == endTap)
        {
            if (auto next = Pressable(look.WinShowing() ? look.winButtons : look.loseButtons))
            {
                session.Touch({PointerEvent::Kind::Down, 9, *next});
                session.Touch({PointerEvent::Kind::Up, 9, *next});
            }
            else
                endTap = frame + 10;
        }
        if (session.StepLevel())
        {
            session.KeepLevel();
            return;
        }
    }
    FAIL() << "the level did not end in two minutes of play";
}

TEST_F(ReplayRunTest, ARunPlayedByTouchPlaysAgainFromItsReplayToTheSameReportAndLastPose)
{
    // Stored progress from earlier play: the replay must start from it too.
    {
        platform::Settings stored(data.Root() / "settings.json");
        stored.SetInts({{"CurenetLevel", 3}, {"TotalScore", 41}, {"Level", 3}, {"LevelFake", 3}});
    }
    // Played first, alone: two sessions at once would share the game's services.
    fusebolt_sim::ReplayHeader header;
    std::string text, playedReport, outcome;
    int levelCounter = 0;
    {
        fusebolt_sim::SimConfig config = Config(0, 11);
        config.live = true;
        config.record = true;
        SimSession played(config);
        const std::map<std::string, int> startSettings = played.GetRuntime().settings->Values();
        // As the page does: its screen first, then the level loads.
        played.SetScreen({780, 1688}, platform::Rect(0.0f, 68.0f, 780.0f, 1556.0f));
        std::vector<std::string> problems;
        ASSERT_TRUE(played.Start(problems)) << ::testing::PrintToString(problems);
        PlayByTouch(played);
        ASSERT_EQ(played.Results().size(), 1u);

        header.program = fusebolt_sim::ProgramVersion();
        std::string error;
        header.content = fusebolt_sim::ContentVersion(FUSEBOLT_CONTENT_DIR, error);
        header.level = 0;
        header.seed = 11;
        header.levels = 1;
        header.frames = played.TotalFrames();
        header.pose = fusebolt_sim::PoseHash(played.GetRuntime().GetWorld());
        header.settings = startSettings;
        text = fusebolt_sim::ReplayText(header, *played.Recorded());
        playedReport = played.ReportJson().dump(1);
        outcome = played.Results()[0].outcome;
        levelCounter = played.Results()[0].settings.at("CurenetLevel");
    }
    EXPECT_EQ(header.settings.at("TotalScore"), 41);

    std::vector<std::string> problems;
    std::string error;
    auto read = fusebolt_sim::ParseInputFile(text, "replay.txt", problems);
    ASSERT_TRUE(read && read->header) << ::testing::PrintToString(problems);
    fusebolt_test::TempFolder replayData;
    ASSERT_TRUE(fusebolt_sim::PrepareReplayFolder(*read->header, replayData.Root(), error)) << error;
    fusebolt_sim::SimConfig again = Config(read->header->level, read->header->seed);
    again.dataFolder = replayData.Root();
    again.levels = read->header->levels;
    again.maxFrames = read->header->frames;
    again.input = read->script;
    again.tracePoses = true;
    SimSession replayed(again);
    ASSERT_TRUE(replayed.Start(problems)) << ::testing::PrintToString(problems);
    replayed.Run();

    EXPECT_EQ(replayed.ReportJson().dump(1), playedReport);
    EXPECT_EQ(replayed.TotalFrames(), header.frames);
    EXPECT_EQ(fusebolt_sim::PoseHex(replayed.Trace().Last()), fusebolt_sim::PoseHex(*header.pose));
    // The run did what a person does: it ended on an end screen's button, with the progress it started from.
    EXPECT_TRUE(outcome == "win" || outcome == "lose") << outcome;
    EXPECT_GE(levelCounter, 3);
    EXPECT_NE(playedReport.find("level_start"), std::string::npos) << playedReport;
}
} // namespace
