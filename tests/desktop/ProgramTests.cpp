// The fusebolt program as a player or a check runs it: a screenshot run on the offscreen driver, and what
// it says with no display at all.
#include "tests/desktop/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include "app/desktop/DesktopWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using desktop_test::ChildProcess;
using namespace std::chrono_literals;

// Runs the built program as a child process and judges it from outside: by its exit code, its
// captured output and the files it leaves in a temporary data folder. Tests that need a picture
// first open a small window in this process and skip where that fails; the bad-option and
// no-display tests expect an early error exit and need no such probe. Each run gets a fresh
// folder, so a journal or screenshot from one run cannot satisfy the checks of another.
const std::string kProgram = FUSEBOLT_DESKTOP_PROGRAM;
const std::string kContent = std::string(FUSEBOLT_TEST_DATA_DIR) + "/content";

// Whether this machine gives SDL's offscreen driver an OpenGL ES 3 context (else the run cannot draw).
bool OffscreenGlAvailable(std::string& why)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    desktop::DesktopWindow window;
    return window.Open("probe", {64, 64}, why) == desktop::DesktopWindow::OpenResult::Opened;
}

// Reads four bytes, most significant first, as PNG stores its integers: 00 00 02 1C gives 2 * 256
// + 28 = 540. The caller makes sure that at + 4 bytes exist.
std::uint32_t BigEndian(const std::string& bytes, size_t at)
{
    std::uint32_t v = 0;
    // Without the unsigned cast a byte above 0x7F could be a negative char, and its sign bits
    // would overwrite the higher bytes already gathered.
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// With no display anywhere: no X server, no Wayland compositor, no driver asked for by name.
const ChildProcess::Environment kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};

TEST(DesktopProgramTest, FramesAndScreenshotWriteTheLastFrameAsAPortraitPng)
{
    std::string why;
    if (!OffscreenGlAvailable(why))
        GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL ES 3.0 context here: " << why;
    fusebolt_test::TempFolder folder;
    const std::string shot = (folder.Root() / "shot.png").string();
    ChildProcess run;
    ASSERT_TRUE(run.Start({kProgram, "--content", kContent, "--data-dir", folder.Root().string(), "--frames",
                           "5", "--screenshot", shot},
                          folder.Root(), {{"SDL_VIDEODRIVER", "offscreen"}}));
    ASSERT_EQ(run.Wait(30s), 0) << run.Err();
    EXPECT_NE(run.Out().find("screenshot written to " + shot), std::string::npos) << run.Out();

    const std::string png = desktop_test::ReadText(shot);
    // The 8-byte signature and the whole IHDR chunk (length 4, type 4, data 13, checksum 4) make
    // 33 bytes, so the fixed offsets read below are in range.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Width and height are the first two fields of the IHDR data, which begins at byte 16.
    EXPECT_EQ(BigEndian(png, 16), 540u);
    EXPECT_EQ(BigEndian(png, 20), 960u);
}

TEST(DesktopProgramTest, WithNoDisplayItSaysSoAndNamesTheHeadlessFrontEnd)
{
    fusebolt_test::TempFolder folder;
    ChildProcess run;
    ASSERT_TRUE(run.Start({kProgram, "--data-dir", folder.Root().string()}, folder.Root(), kNoDisplay));
    EXPECT_EQ(run.Wait(30s), 3) << "tools/play.sh falls back on this exit code; " << run.Err();
    const std::string said = run.Err();
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("fusebolt-sim"), std::string::npos) << said;
}

TEST(DesktopProgramTest, TheAutoplayerStartsTheFirstLevelWhereNobodyTaps)
{
    std::string why;
    if (!OffscreenGlAvailable(why))
        GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL ES 3.0 context here: " << why;
    struct Case
    {
        bool autoplay;
        bool started;
    };
    // The two runs differ only in the flag. The first shows that 240 frames without a tap start
    // nothing, so a level start in the second is the autoplayer's doing.
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        fusebolt_test::TempFolder folder;
        std::vector<std::string> args = {kProgram,   "--level", "0", "--data-dir", folder.Root().string(),
                                         "--frames", "240"};
        if (c.autoplay)
            args.push_back("--autoplay");
        ChildProcess run;
        ASSERT_TRUE(run.Start(args, folder.Root(), {{"SDL_VIDEODRIVER", "offscreen"}}));
        ASSERT_EQ(run.Wait(60s), 0) << run.Err();
        const std::string journal = desktop_test::ReadText(folder.Root() / "analytics-a.jsonl");
        EXPECT_EQ(journal.find("\"level_start\"") != std::string::npos, c.started)
            << (c.autoplay ? "with" : "without") << " the autoplayer: " << journal;
        EXPECT_EQ(run.Out().find("the autoplayer plays") != std::string::npos, c.autoplay) << run.Out();
    }
}

TEST(DesktopProgramTest, ABadOptionPrintsTheUsage)
{
    fusebolt_test::TempFolder folder;
    ChildProcess run;
    // There is no display here either, so exit code 2 instead of 3 shows that options are checked
    // before a window is tried.
    ASSERT_TRUE(run.Start({kProgram, "--level", "x"}, folder.Root(), kNoDisplay));
    EXPECT_EQ(run.Wait(30s), 2);
    EXPECT_NE(run.Err().find("usage: fusebolt"), std::string::npos) << run.Err();
}

TEST(DesktopProgramTest, ALevelThatCannotLoadIsReportedNotPlayed)
{
    std::string why;
    if (!OffscreenGlAvailable(why))
        GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL ES 3.0 context here: " << why;
    fusebolt_test::TempFolder folder;
    ChildProcess run;
    // The 7 is a well-formed number, so it gets past the option check and fails only at loading:
    // exit code 1, not 2.
    ASSERT_TRUE(run.Start({kProgram, "--content", kContent, "--data-dir", folder.Root().string(), "--level",
                           "7", "--frames", "1"},
                          folder.Root(), {{"SDL_VIDEODRIVER", "offscreen"}}));
    EXPECT_EQ(run.Wait(30s), 1);
    EXPECT_NE(run.Err().find("level 7 cannot be played"), std::string::npos) << run.Err();
}
} // namespace
