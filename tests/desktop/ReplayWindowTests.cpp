// A replay watched in the desktop window: the run played by touch on a phone's screen plays again in the
// window (its own screen, drawn scaled to the window, with the window's sound and drawer in the frame) to
// the same pose at the last frame, on a data folder of its own that leaves the player's progress alone.
#include "tests/replay/TouchRun.h"
#include "tests/support/ContentRunTest.h"
#include "tests/support/TempFolder.h"

#include "app/desktop/DesktopApp.h"
#include "app/session/PoseTrace.h"
#include "app/session/Replay.h"

#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
using ReplayWindowTest = fusebolt_test::ContentRunTest;

TEST_F(ReplayWindowTest, ARunPlayedByTouchPlaysInTheWindowToTheSameLastPose)
{
    {
        platform::Settings stored(data.Root() / "settings.json");
        stored.SetInts({{"CurenetLevel", 5}, {"TotalScore", 17}, {"Level", 5}, {"LevelFake", 5}});
    }
    const fusebolt_test::TouchRun run = fusebolt_test::PlayAndKeepReplay(Config(0, 11));
    ASSERT_FALSE(run.text.empty());
    fusebolt_test::TempFolder files;
    fusebolt_test::WriteFile(files.Root() / "replay.txt", run.text);

    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    desktop::DesktopOptions options;
    options.input = (files.Root() / "replay.txt").string();
    options.contentDir = FUSEBOLT_CONTENT_DIR;
    // No data folder named: the replay makes one of its own rather than use the player's.
    auto app = std::make_unique<desktop::DesktopApp>(options);
    std::string error;
    const auto started = app->Start(error);
    if (started != desktop::DesktopApp::StartResult::Started)
        GTEST_SKIP() << "no window on SDL's offscreen driver here: " << error;
    ASSERT_TRUE(app->IsReplaying());
    const std::filesystem::path replayData = app->DataFolder();
    EXPECT_EQ(replayData.filename().string().rfind("fusebolt-replay-", 0), 0u) << replayData;
    EXPECT_EQ(platform::Settings(replayData / "settings.json").Values(), run.header.settings);
    ASSERT_TRUE(app->LoadLevel(error)) << error;
    for (long long frame = 0; frame < run.header.frames; ++frame)
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    EXPECT_EQ(app->FramesPlayed(), run.header.frames);
    EXPECT_EQ(fusebolt_sim::PoseHex(app->LastPoseHash()), fusebolt_sim::PoseHex(*run.header.pose));

    // Esc stops the replay at once; the run's folder goes with the app->
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&escape), 1) << SDL_GetError();
    EXPECT_FALSE(app->Frame(1.0f / 60.0f));
    EXPECT_TRUE(app->QuitRequested());
    EXPECT_EQ(app->FramesPlayed(), run.header.frames);
    app.reset();
    EXPECT_FALSE(std::filesystem::exists(replayData)) << replayData;
}
} // namespace
