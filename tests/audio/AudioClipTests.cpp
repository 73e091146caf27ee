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
#include <iterator>

namespace
{
using fusebolt_test::GameClips;
using platform::AudioClip;

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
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
        ASSERT_TRUE(platform::LoadAudioClip(entry.path(), clip, error)) << error;
        SCOPED_TRACE(clip.name);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_EQ(clip.sampleRate, 22050);
        EXPECT_GE(clip.Seconds(), 0.03);
        EXPECT_LE(clip.Seconds(), 1.5) << "sounds overlap the next thing the player does";
        AudioClip probed;
        ASSERT_TRUE(platform::LoadAudioClip(entry.path(), probed, error, false)) << error;
        EXPECT_EQ(probed.FrameCount(), clip.FrameCount()) << "the headers tell the length the sound has";
        EXPECT_EQ(static_cast<int>(clip.samples.size()), clip.FrameCount() * clip.channels);
        EXPECT_TRUE(probed.samples.empty()) << "reading the headers decodes nothing";
        int peak = 0;
        for (std::int16_t s : clip.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(peak, 32000) << "clips at full scale distort when voices add up";
        EXPECT_GT(peak, 3000) << "too quiet to hear";
    }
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
        EXPECT_TRUE(clip.samples.empty()) << c.what;
        AudioClip probed;
        error.clear();
        EXPECT_FALSE(platform::ReadOggVorbisInfo(c.bytes, probed, error)) << c.what << " (headers only)";
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Cut anywhere inside its pages, a stream is refused by its headers too.
    for (std::size_t cut : {good.size() / 2, good.size() - 1})
    {
        AudioClip probed;
        std::string error;
        EXPECT_FALSE(platform::ReadOggVorbisInfo({good.begin(), good.begin() + static_cast<long>(cut)}, probed, error))
            << "cut at " << cut;
    }
}

// A device that wants samples, as OpenAL does, and keeps how many it was given per clip.
class SampleCountingDevice final : public platform::AudioDevice
{
public:
    void Upload(int clipId, const AudioClip& clip) override
    {
        uploaded.resize(static_cast<std::size_t>(clipId) + 1);
        uploaded[static_cast<std::size_t>(clipId)] = clip.samples.size();
    }
    void Start(int, const platform::VoiceStart&) override {}
    void Stop(int) override {}
    std::vector<std::size_t> uploaded;
};

TEST(AudioClipTest, ClipsAreDecodedOnlyForADeviceThatPlaysSamplesAndLastAsLongEitherWay)
{
    // A folder of its own: decoded clips are shared by every audio system of the process.
    fusebolt_test::TempFolder folder;
    std::filesystem::copy_file(GameClips() / "Click.ogg", folder.Root() / "Click.ogg");
    std::filesystem::copy_file(GameClips() / "Pickup.ogg", folder.Root() / "Pickup.ogg");
    // The third has good headers but a damaged codebook: only decoding finds out.
    auto damaged = ReadBytes(GameClips() / "Click.ogg");
    const unsigned char sync[] = {'B', 'C', 'V'};
    auto codebook = std::search(damaged.begin(), damaged.end(), std::begin(sync), std::end(sync));
    ASSERT_NE(codebook, damaged.end());
    std::fill(codebook, codebook + 3, 0);
    WriteBytes(folder.Root() / "Damaged.ogg", damaged);

    platform::LogCapture log;
    fusebolt_test::AudioTestScene scene(16, folder.Root()); // a recorder: headless
    ASSERT_EQ(scene.audio.ClipCount(), 3);
    for (const char* name : {"Click", "Damaged", "Pickup"})
        EXPECT_FALSE(scene.audio.FindClip(name)->IsDecoded()) << name << ": a headless run decodes nothing";
    const double seconds = scene.audio.FindClip("Pickup")->Seconds();
    EXPECT_GT(seconds, 0.03);
    EXPECT_TRUE(scene.audio.Problems().empty());

    SampleCountingDevice device;
    scene.audio.SetDevice(&device);
    ASSERT_EQ(device.uploaded.size(), 3u);
    for (const char* name : {"Click", "Pickup"})
    {
        const AudioClip& clip = *scene.audio.FindClip(name);
        EXPECT_TRUE(clip.IsDecoded()) << name;
        EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(clip.FrameCount() * clip.channels)) << name;
    }
    EXPECT_EQ(scene.audio.FindClip("Pickup")->Seconds(), seconds) << "as long with a device as without";
    EXPECT_GT(device.uploaded[0], 0u);
    EXPECT_EQ(device.uploaded[1], 0u) << "the damaged clip plays silent";
    ASSERT_EQ(scene.audio.Problems().size(), 1u);
    EXPECT_NE(scene.audio.Problems()[0].find("Damaged.ogg"), std::string::npos) << scene.audio.Problems()[0];
    EXPECT_EQ(log.Messages(platform::LogLevel::Error).size(), 1u);
    scene.audio.SetDevice(nullptr);
}

TEST(AudioClipTest, AFolderWithABrokenFileLoadsTheRestAndNamesTheBrokenOne)
{
    fusebolt_test::TempFolder folder;
    std::filesystem::copy_file(GameClips() / "Click.ogg", folder.Root() / "Click.ogg");
    WriteBytes(folder.Root() / "Broken.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
    WriteBytes(folder.Root() / "notes.txt", {'h', 'i'});

    platform::LogCapture log;
    fusebolt_test::AudioTestScene scene(16, folder.Root());
    EXPECT_EQ(scene.audio.ClipCount(), 1);
    EXPECT_TRUE(scene.audio.HasClip("Click"));
    EXPECT_FALSE(scene.audio.HasClip("Broken"));
    ASSERT_EQ(scene.audio.Problems().size(), 1u);
    EXPECT_NE(scene.audio.Problems()[0].find("Broken.ogg"), std::string::npos) << scene.audio.Problems()[0];
    EXPECT_EQ(log.Messages(platform::LogLevel::Error).size(), 1u);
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
