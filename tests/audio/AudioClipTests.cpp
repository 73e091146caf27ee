// The game's clips as files: every one decodes, is short, and peaks below full scale; broken files are
// named and left out, never a crash.
#include "tests/audio/AudioTestScene.h"
#include "tests/support/TempFolder.h"

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{
using fusebolt_test::GameClips;
using platform::AudioClip;

// A file that can't be opened gives an empty vector rather than an error, so callers check the
// size before they slice the result.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
    // Binary mode keeps every byte as given; text mode may translate line ends on some platforms.
    // The stream flushes and closes when it goes out of scope, before a scene reads the folder.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(AudioClipTest, EveryGameClipIsShortMonoAndNeverReachesFullScale)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GameClips()))
    {
        if (entry.path().extension() != ".ogg")
            continue;
        ++files;
        AudioClip clip;
        std::string error;
        // This has to pass before the trace below, because the clip gets its name from loading;
        // until then the error text identifies the file.
        ASSERT_TRUE(platform::LoadAudioClip(entry.path(), clip, error)) << error;
        SCOPED_TRACE(clip.name);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_EQ(clip.sampleRate, 22050);
        EXPECT_GE(clip.Seconds(), 0.03);
        EXPECT_LE(clip.Seconds(), 1.5) << "sounds overlap the next thing the player does";
        int peak = 0;
        for (std::int16_t s : clip.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Samples are widened to int, so -32768 counts as a peak of 32768 and fails here. The
        // limit of 32000 leaves about 2% below the 16-bit maximum of 32767.
        EXPECT_LT(peak, 32000) << "clips at full scale distort when voices add up";
        EXPECT_GT(peak, 3000) << "too quiet to hear";
    }
    // Without a minimum count, a folder holding no .ogg files would skip every check above and
    // still pass.
    EXPECT_GE(files, 18);
}

struct BrokenCase
{
    const char* what;
    std::vector<unsigned char> bytes;
};

TEST(AudioClipTest, BrokenStreamsAreRefusedWithAReason)
{
    const auto good = ReadBytes(GameClips() / "Click.ogg");
    // Keeps begin() + 60 inside the vector and makes sure that the 60-byte case really is a
    // cut-off stream.
    ASSERT_GT(good.size(), 200u);
    const BrokenCase cases[] = {
        {"empty", {}},
        {"not ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"headers only", std::vector<unsigned char>(good.begin(), good.begin() + 60)},
    };
    for (const BrokenCase& c : cases)
    {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(platform::DecodeOggVorbis(c.bytes, clip, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A refused stream must not leave partly decoded samples behind that a caller could play.
        EXPECT_TRUE(clip.samples.empty()) << c.what;
    }
}

TEST(AudioClipTest, AFolderWithABrokenFileLoadsTheRestAndNamesTheBrokenOne)
{
    fusebolt_test::TempFolder folder;
    std::filesystem::copy_file(GameClips() / "Click.ogg", folder.Root() / "Click.ogg");
    // Starts with the Ogg page marker but ends after seven bytes, so the extension and the first
    // four bytes look right and only decoding can reject it.
    WriteBytes(folder.Root() / "Broken.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
    WriteBytes(folder.Root() / "notes.txt", {'h', 'i'});

    // Capturing starts before the scene is built, because the folder is loaded during construction
    // and the error is logged then.
    platform::LogCapture log;
    fusebolt_test::AudioTestScene scene(16, folder.Root());
    EXPECT_EQ(scene.audio.ClipCount(), 1);
    EXPECT_TRUE(scene.audio.HasClip("Click"));
    EXPECT_FALSE(scene.audio.HasClip("Broken"));
    ASSERT_EQ(scene.audio.Problems().size(), 1u);
    EXPECT_NE(scene.audio.Problems()[0].find("Broken.ogg"), std::string::npos) << scene.audio.Problems()[0];
    EXPECT_EQ(log.Messages(platform::LogLevel::Error).size(), 1u);
    // Only the clip that decoded is handed to the device.
    EXPECT_EQ(scene.device.UploadCount(), 1);

    scene.Source("Click").Play();
    EXPECT_EQ(scene.device.CountOf("Click"), 1);
}

TEST(AudioClipTest, AMissingFolderMeansNoClipsAndNoComplaint)
{
    platform::LogCapture log;
    fusebolt_test::AudioTestScene scene(16, "/nonexistent/fusebolt/audio");
    EXPECT_EQ(scene.audio.ClipCount(), 0);
    EXPECT_TRUE(log.Entries().empty());
}
} // namespace
