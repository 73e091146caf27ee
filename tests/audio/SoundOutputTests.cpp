// Real output: OpenAL on whatever this machine has, and the desktop program with no sound device at all.
#include "tests/audio/AudioTestScene.h"
#include "tests/desktop/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include "app/desktop/DesktopWindow.h"
#include "platform/audio/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace
{
using namespace std::chrono_literals;
using desktop_test::ChildProcess;
using fusebolt_test::AudioTestScene;

// Checks sound against real libraries at two levels. The first test opens an OpenAL device inside
// this process, hands it to an AudioTestScene in place of the recording device and counts playing
// voices. The second starts the built desktop program as a child process with different OpenAL
// drivers and judges it by exit code and printed lines. Each test skips where the machine lacks
// what it needs, so a skip says nothing about the audio code.
const std::string kProgram = FUSEBOLT_DESKTOP_PROGRAM;

// Opens a small probe window and lets it close on return; on failure `why` carries the reason for
// the skip message. The variable is set for this whole process and stays set afterwards.
bool OffscreenGlAvailable(std::string& why)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    desktop::DesktopWindow window;
    return window.Open("probe", {64, 64}, why) == desktop::DesktopWindow::OpenResult::Opened;
}

// Counts lines, not occurrences: a line holding the word twice adds 1, since the comparison yields
// 0 or 1. The match is case-sensitive.
int LinesMentioning(const std::string& text, const std::string& word)
{
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(word) != std::string::npos;
    return n;
}

TEST(OpenAlDeviceTest, SixteenVoicesPlayThroughOpenAlSoftsNullOutput)
{
    // OpenAL Soft reads its driver list once, at its first use in the process.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    std::string problem;
    auto device = platform::OpenAlDevice::Open(platform::AudioSystem::kDefaultVoices, problem);
    if (!device)
        GTEST_SKIP() << "OpenAL opens no output here, not even its null one: " << problem;
    EXPECT_FALSE(device->Name().empty());

    // Declared after the device, so the scene is destroyed first and the device outlives the audio
    // system that points to it.
    AudioTestScene scene;
    scene.audio.SetDevice(device.get());
    std::vector<platform::AudioSource*> sources;
    for (const char* clip : {"DoorBlast", "FuseHiss", "Pickup", "VaultBlast5"})
        sources.push_back(&scene.Source(clip, [](platform::AudioSource& a) { a.SetPitch(1.0f, 0.1f); }));
    // Index 1 is "FuseHiss", the one looping clip among one-shots.
    sources[1]->SetLoop(true);
    for (int frame = 0; frame < 120; ++frame)
    {
        // Four sources over 120 frames ask for 480 plays, far more than there are voices, so the
        // count below must stop at the voice limit.
        for (auto* s : sources)
            s->Play();
        scene.Tick();
    }
    EXPECT_EQ(scene.audio.PlayingCount(), platform::AudioSystem::kDefaultVoices);
    scene.audio.SetMuted(true);
    EXPECT_EQ(scene.audio.PlayingCount(), 0);
    // Lets go of the device while both sides still exist.
    scene.audio.SetDevice(nullptr);
}

// One way of leaving the program without audible output, and whether it should mention that.
struct NoDeviceCase
{
    const char* what;
    const char* drivers; // ALSOFT_DRIVERS for the run
    bool saysSilent;     // the one line that says the game plays without sound
};

TEST(DesktopSoundTest, TheProgramPlaysWithoutASoundDeviceAndSaysSoInOneLineAtMost)
{
    std::string why;
    if (!OffscreenGlAvailable(why))
        GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL ES 3.0 context here: " << why;
    const NoDeviceCase cases[] = {
        {"OpenAL Soft's null output", "null", false},
        {"no OpenAL backend at all", "nosuchbackend", true},
    };
    for (const NoDeviceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        fusebolt_test::TempFolder folder;
        const std::string shot = (folder.Root() / "shot.png").string();
        ChildProcess run;
        // The frame count makes the program end by itself after 240 frames. Both SDL drivers are
        // set so that no screen or sound hardware is needed, and only ALSOFT_DRIVERS differs
        // between the cases.
        ASSERT_TRUE(run.Start({kProgram, "--data-dir", folder.Root().string(), "--autoplay", "--frames",
                               "240", "--screenshot", shot},
                              folder.Root(),
                              {{"SDL_VIDEODRIVER", "offscreen"},
                               {"SDL_AUDIODRIVER", "dummy"},
                               {"ALSOFT_DRIVERS", c.drivers},
                               {"ALSOFT_LOGLEVEL", std::nullopt}}));
        ASSERT_EQ(run.Wait(60s), 0) << run.Err();
        EXPECT_NE(run.Out().find("screenshot written"), std::string::npos) << run.Out();
        // Both streams are joined because the notice may go to either; the checks for noise and
        // errors below read the error stream alone.
        const std::string said = run.Out() + run.Err();
        EXPECT_EQ(LinesMentioning(said, "sound"), c.saysSilent ? 1 : 0) << said;
        EXPECT_EQ(LinesMentioning(run.Err(), "AL lib"), 0)
            << "OpenAL's own chatter stays quiet: " << run.Err();
        EXPECT_EQ(LinesMentioning(run.Err(), "audio"), 0) << "no sound is not an error: " << run.Err();
    }
}
} // namespace
