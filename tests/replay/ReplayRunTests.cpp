// A run played live by touch, as the page plays it (a person's finger on a phone's screen, a safe area,
// stored progress), and its replay played by the headless front-end: the same report and the same pose at the
// last frame.
#include "tests/replay/TouchRun.h"
#include "tests/support/ContentRunTest.h"

#include "app/session/PoseTrace.h"
#include "app/session/Replay.h"
#include "app/session/SimSession.h"

#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using fusebolt_sim::SimSession;
using ReplayRunTest = fusebolt_test::ContentRunTest;

TEST_F(ReplayRunTest, ARunPlayedByTouchPlaysAgainFromItsReplayToTheSameReportAndLastPose)
{
    // Stored progress from earlier play: the replay must start from it too.
    {
        platform::Settings stored(data.Root() / "settings.json");
        stored.SetInts({{"CurenetLevel", 3}, {"TotalScore", 41}, {"Level", 3}, {"LevelFake", 3}});
    }
    fusebolt_sim::SimConfig config = Config(0, 11);
    const fusebolt_test::TouchRun run = fusebolt_test::PlayAndKeepReplay(config);
    ASSERT_FALSE(run.text.empty());
    const fusebolt_sim::ReplayHeader& header = run.header;
    const std::string& text = run.text;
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

    EXPECT_EQ(replayed.ReportJson().dump(1), run.report);
    EXPECT_EQ(replayed.TotalFrames(), header.frames);
    EXPECT_EQ(fusebolt_sim::PoseHex(replayed.Trace().Last()), fusebolt_sim::PoseHex(*header.pose));
    // The run did what a person does: it ended on an end screen's button, with the progress it started from.
    EXPECT_TRUE(run.outcome == "win" || run.outcome == "lose") << run.outcome;
    EXPECT_GE(run.levelCounter, 3);
    EXPECT_NE(run.report.find("level_start"), std::string::npos) << run.report;
}
} // namespace
