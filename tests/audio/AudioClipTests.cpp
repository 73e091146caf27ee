// The game's clips as files: every one decodes, is short, and peaks below full scale; broken files are
// named and left out, never a crash.
#include "tests/audio/AudioTestScene.h"
#include "tests/support/TempFolder.h"

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{
using fusebolt_test::GameClips;
using platform::AudioClip;
// The one clip that loops: the music under the effects.
constexpr const char* kMusic = "Music";

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty vector, so
// callers check the size before they slice it.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file that is already there. The stream closes on return, so an audio system built
// afterwards reads the whole file.
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where each page of an Ogg file starts and how long its header and body are.
struct PageSpan
{
    std::size_t at = 0;
    long header = 0;
    long body = 0;
};

// Walks the stream by its own page headers: 27 fixed bytes, the last of them the number of
// segments, then one length byte per segment. A page with one segment of 30 bytes has a header of
// 28 and a body of 30, so the next page starts at 58. It looks for no page mark, so `bytes` must
// start on a page and hold whole pages. Fewer than 27 bytes give no pages.
std::vector<PageSpan> PagesOf(const std::vector<unsigned char>& bytes)
{
    std::vector<PageSpan> pages;
    for (std::size_t at = 0; at + 27 <= bytes.size();)
    {
        const std::size_t segments = bytes[at + 26];
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s)
            body += bytes[at + 27 + s];
        pages.push_back({at, static_cast<long>(27 + segments), static_cast<long>(body)});
        at += 27 + segments + body;
    }
    return pages;
}

// Gives a page its checksum again after a test changed it, so only what the test meant to damage is damaged.
void Reseal(std::vector<unsigned char>& bytes, const PageSpan& span)
{
    // The ogg_page only points into `bytes`, so libogg writes the checksum straight into the
    // stream. The span must still match the bytes: change values in place first, then reseal.
    ogg_page page{bytes.data() + span.at, span.header, bytes.data() + span.at + span.header, span.body};
    ogg_page_checksum_set(&page);
}

// Writes the low byte first, as Ogg and Vorbis store their numbers: 4000 (0x0FA0) in four bytes
// becomes A0 0F 00 00. Nothing is inserted, so spans taken earlier stay right.
void PutLe(std::vector<unsigned char>& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// Gives the offset of the first match. A miss marks the test as failed but does not stop it, and
// the result is then the size of the stream, which is no valid index.
std::size_t Find(const std::vector<unsigned char>& bytes, const std::string& what)
{
    const auto it = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
    EXPECT_NE(it, bytes.end()) << "no '" << what.substr(1) << "' in the stream";
    return static_cast<std::size_t>(it - bytes.begin());
}

// The page holding byte `at`.
const PageSpan& PageHolding(const std::vector<PageSpan>& pages, std::size_t at)
{
    // Pages lie in rising order, so the first one from the back that starts at or before `at`
    // holds it: with pages at 0, 58 and 200, byte 100 belongs to the one at 58. The page at 0
    // matches any offset, so only an empty list would have no answer.
    auto it = std::find_if(pages.rbegin(), pages.rend(), [&](const PageSpan& p) { return p.at <= at; });
    return *it;
}

// A stream as our sound tools write one: a tone of `seconds` with libvorbis's encoder, the three headers on
// pages of their own, then the audio, the last page flagged as the last.
std::vector<unsigned char> EncodeTone(int channels, int rate, double seconds)
{
    std::vector<unsigned char> bytes;
    vorbis_info info;
    vorbis_info_init(&info);
    // A setup the encoder refuses gives an empty stream and a failed test. Only `info` exists by
    // then, so it is all there is to clear.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.0f) != 0)
    {
        ADD_FAILURE() << "libvorbis cannot encode " << channels << " channels at " << rate << " Hz";
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20);
    ogg_page page;
    // The page points into memory the ogg stream reuses, so its bytes are copied out before the
    // next page is asked for.
    auto keep = [&]
    {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet headers[3];
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (ogg_packet& header : headers)
        ogg_stream_packetin(&stream, &header);
    // Flushing pushes out pages that are not yet full. The audio packets therefore start on a
    // fresh page, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page))
        keep();

    const long frames = std::lround(seconds * rate);
    long done = 0;
    for (bool end = false; !end;)
    {
        // Feeds at most 1024 frames a round, and the last round with sound takes the rest: 0.2 s
        // at 22050 Hz is 4410 frames, so four rounds of 1024 and one of 314. The round after that
        // gets 0.
        const int chunk = static_cast<int>(std::min<long>(1024, frames - done));
        if (chunk > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            // The phase counts from `done + f`, so the tone runs on unbroken from chunk to chunk.
            // Each channel has its own pitch, a multiple of the first, which makes swapped
            // channels show up in a comparison.
            for (int f = 0; f < chunk; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = 0.5f * static_cast<float>(std::sin((done + f) * 0.05 * (c + 1)));
            done += chunk;
        }
        // A count of 0 tells libvorbis that the sound is over. Only then does it mark a packet as
        // the last, and without that mark the outer loop would never end.
        vorbis_analysis_wrote(&dsp, chunk);
        ogg_packet packet;
        // One chunk can complete no block or several, so all that are ready are drained before
        // more sound goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    keep();
                // Once set, `end` stays set, whatever packets follow in the same round.
                end = end || packet.e_o_s;
            }
        }
    }
    while (ogg_stream_flush(&stream, &page))
        keep();
    // Cleared in the reverse order of setup: the block belongs to the dsp state, and the dsp state
    // refers to `info`, which must go last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

// Damages: each keeps every page's checksum right, so the damage reaches the decoder.
std::vector<unsigned char> WithCommentCount(std::vector<unsigned char> bytes, std::uint32_t count)
{
    // The packet starts with its type byte 3 and "vorbis", 7 bytes in all. Then come the vendor
    // text's length in four bytes, the text itself and the number of comments.
    const std::size_t comment = Find(bytes, "\x03vorbis");
    const std::size_t vendor = comment + 7;
    const std::uint32_t vendorLength = bytes[vendor] | bytes[vendor + 1] << 8 | bytes[vendor + 2] << 16 |
                                       static_cast<std::uint32_t>(bytes[vendor + 3]) << 24;
    // With a vendor text of 40 bytes the count lies at 7 + 4 + 40 = 51 bytes into the packet. Only
    // the number changes; no comments are added to match it.
    PutLe(bytes, vendor + 4 + vendorLength, count, 4);
    // The list from PagesOf is a temporary, but it lives until the end of this statement, so the
    // reference into it is still good inside Reseal.
    Reseal(bytes, PageHolding(PagesOf(bytes), comment));
    return bytes;
}

std::vector<unsigned char> WithLastGranule(std::vector<unsigned char> bytes, std::int64_t granule)
{
    // Bytes 6 to 13 of a page header hold the granule position. On the last page of a Vorbis
    // stream that is the number of frames in the whole sound, so this changes the stated length
    // and leaves the audio as it was.
    const PageSpan last = PagesOf(bytes).back();
    PutLe(bytes, last.at + 6, static_cast<std::uint64_t>(granule), 8);
    Reseal(bytes, last);
    return bytes;
}

std::vector<unsigned char> WithRate(std::vector<unsigned char> bytes, std::uint32_t rate)
{
    const std::size_t identification = Find(bytes, "\x01vorbis");
    // Ahead of the rate lie the 7 bytes of type and name, four of version and one for the
    // channels: 7 + 4 + 1 = 12.
    PutLe(bytes, identification + 12, rate, 4);
    // The identification header is alone on the first page of a Vorbis stream, so that is the page
    // to seal again.
    Reseal(bytes, PagesOf(bytes).front());
    return bytes;
}

// Needs no resealing: the tail lies behind the last page, and no page's own bytes change.
std::vector<unsigned char> Appended(std::vector<unsigned char> bytes, const std::string& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(AudioClipTest, TheMusicIsWholeBarsThatLoopWithoutASeam)
{
    AudioClip music;
    std::string error;
    ASSERT_TRUE(platform::LoadAudioClip(GameClips() / (std::string(kMusic) + ".ogg"), music, error)) << error;
    // The checks below compare neighbouring samples, which follow each other in time only when
    // there is a single channel.
    ASSERT_EQ(music.channels, 1);
    // Four bars of four beats at 125 a minute: 7.68 s, to the sample.
    EXPECT_EQ(music.FrameCount(), 16 * 10584);
    const auto& s = music.samples;
    const int n = static_cast<int>(s.size());
    // Leaves room for the window around the loop point and keeps `% n` below from dividing by
    // zero.
    ASSERT_GT(n, 4410);
    // Reads the music as a ring. A remainder in C++ keeps the sign of the index, hence the second
    // `+ n`: at(-1) is the last sample and at(n) the first again.
    auto at = [&](int i) { return static_cast<int>(s[static_cast<std::size_t>((i % n + n) % n)]); };
    // At the loop point the last sample runs into the first: the step there is no bigger than the steps
    // around it, and both sides are quiet (the notes' tails), so nothing clicks.
    const int seamStep = std::abs(at(0) - at(-1));
    int nearStep = 0;
    // Squares of 16-bit samples soon outgrow 32 bits: 220 of them at full scale come to about
    // 2.4e11.
    long long energy = 0;
    for (int i = -110; i < 110; ++i)
    {
        // The step at 0 is the seam itself. Counted among its neighbours, it would make the
        // comparison below pass for any jump.
        if (i != 0)
            nearStep = std::max(nearStep, std::abs(at(i) - at(i - 1)));
        energy += static_cast<long long>(at(i)) * at(i);
    }
    // The floor of 64 matters when the surroundings are almost silent: with neighbouring steps of
    // 5, a seam step of 20 still passes.
    EXPECT_LE(seamStep, std::max(nearStep, 64)) << "a jump at the loop point is a click";
    EXPECT_LT(std::sqrt(energy / 220.0), 1000.0) << "the loop point lies in a quiet moment";
    long long whole = 0;
    for (std::int16_t v : s)
        whole += static_cast<long long>(v) * v;
    // Without this, a file that is quiet all through would pass the check for a quiet loop point.
    EXPECT_GT(std::sqrt(static_cast<double>(whole) / n), 3000.0) << "the music itself is not quiet";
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
        // The assertion ends the whole test at the first file that does not load; the message in
        // `error` says why.
        ASSERT_TRUE(platform::LoadAudioClip(entry.path(), clip, error)) << error;
        SCOPED_TRACE(clip.name);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_EQ(clip.sampleRate, 22050);
        EXPECT_GE(clip.Seconds(), 0.03);
        if (clip.name != kMusic)
        {
            EXPECT_LE(clip.Seconds(), 1.5) << "sounds overlap the next thing the player does";
        }
        // The last argument `false` asks for the headers only. The length must be known from them
        // already, because a run without a playing device never decodes.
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
    // An empty or wrong folder would run the loop without a single check, so the number of files
    // is checked too.
    EXPECT_GE(files, 18);
}

struct BrokenCase
{
    const char* what;
    std::vector<unsigned char> bytes;
};

// Each stream goes in by both ways, the full decode and the reading of headers alone. Both must
// refuse it and give a reason, and the decode must leave no samples behind.
TEST(AudioClipTest, BrokenStreamsAreRefusedWithAReason)
{
    const auto good = ReadBytes(GameClips() / "Click.ogg");
    // The cases below take fixed offsets out of this stream, so it must be there and long enough.
    ASSERT_GT(good.size(), 200u);
    const BrokenCase cases[] = {
        {"empty", {}},
        {"not ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"headers only", std::vector<unsigned char>(good.begin(), good.begin() + 60)},
        {"a page's checksum broken",
         [&]
         {
             // One flipped bit in the second page, deliberately not resealed: here the wrong
             // checksum is itself the damage.
             auto bytes = good;
             bytes[PagesOf(bytes)[1].at + 40] ^= 0x10;
             return bytes;
         }()},
        {"the first page only, flagged as the last",
         [&]
         {
             auto bytes = std::vector<unsigned char>(good.begin(), good.begin() + PagesOf(good)[1].at);
             // Bit 0x04 of byte 5 in a page header marks the last page. Resealed, the page is
             // valid in itself, so the refusal has to come from the headers that never follow.
             bytes[5] |= 0x04;
             Reseal(bytes, PagesOf(bytes)[0]);
             return bytes;
         }()},
    };
    for (const BrokenCase& c : cases)
    {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(platform::DecodeOggVorbis(c.bytes, clip, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(clip.samples.empty()) << c.what;
        AudioClip probed;
        // Cleared so that the reason checked next comes from the second call and is not left over
        // from the first.
        error.clear();
        EXPECT_FALSE(platform::ReadOggVorbisInfo(c.bytes, probed, error)) << c.what << " (headers only)";
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Cut anywhere inside its pages, a stream is refused by its headers too.
    for (std::size_t cut : {good.size() / 2, good.size() - 1})
    {
        AudioClip probed;
        std::string error;
        // The cut at size - 1 is the smallest there is: one byte short, and the last page is no
        // longer whole.
        EXPECT_FALSE(
            platform::ReadOggVorbisInfo({good.begin(), good.begin() + static_cast<long>(cut)}, probed, error))
            << "cut at " << cut;
    }
}

struct RefusedCase
{
    const char* what;
    std::vector<unsigned char> bytes;
    const char* reason; // in the line that refuses it
};

// The decode must refuse with the same reason as the headers do, so a stream that claims hours of
// sound is turned down whichever way it comes in.
TEST(AudioClipTest, StreamsNoClipCouldBeAreRefusedByTheirHeadersWithAClearLine)
{
    const auto click = ReadBytes(GameClips() / "Click.ogg");
    const RefusedCase cases[] = {
        {"27 hours, mono", WithLastGranule(click, 2147483647),
         "says it lasts 97391.5 s; a clip lasts at most 60 s"},
        {"27 hours, stereo", WithLastGranule(EncodeTone(2, 22050, 0.2), 2147483647), "lasts at most 60 s"},
        {"a real 61 s", EncodeTone(1, 8000, 61.0), "says it lasts 61.0 s"},
        {"4000 Hz", WithRate(click, 4000), "sample rate is 4000 Hz; a clip plays at 8000 to 192000 Hz"},
        {"400000 Hz", WithRate(click, 400000), "sample rate is 400000 Hz"},
        {"3 channels", EncodeTone(3, 22050, 0.2), "has 3 channels; a clip has one or two"},
        // NOTE: not at 44.1 kHz, where libvorbis's encoder leaks a block of its setup for six channels.
        {"6 channels", EncodeTone(6, 22050, 0.1), "has 6 channels"},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // EncodeTone gives an empty stream when it fails, and that would be refused for quite
        // another reason than the one under test.
        ASSERT_GT(c.bytes.size(), 100u);
        AudioClip probed;
        std::string error;
        EXPECT_FALSE(platform::ReadOggVorbisInfo(c.bytes, probed, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        AudioClip decoded;
        error.clear();
        EXPECT_FALSE(platform::DecodeOggVorbis(c.bytes, decoded, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(decoded.samples.empty());
    }
}

TEST(AudioClipTest, ARealClipWithBytesAfterItsLastPagePlaysAsItWould)
{
    const auto click = ReadBytes(GameClips() / "Click.ogg");
    AudioClip original;
    std::string error;
    ASSERT_TRUE(platform::DecodeOggVorbis(click, original, error)) << error;
    // Built from a range, so zero bytes inside the stream are kept.
    const std::string clickText(click.begin(), click.end());
    const std::pair<const char*, std::string> tails[] = {
        {"text", "\n# appended by a tag editor\n"},
        {"zeros", std::string(5000, '\0')},
        {"half a page", clickText.substr(0, 40)},
        {"a second stream", clickText},
    };
    for (const auto& [what, tail] : tails)
    {
        SCOPED_TRACE(what);
        // The tails range from bytes that look like no page, through the first 40 bytes of a real
        // one, to a complete stream. In every case the length and the samples must be those of the
        // first stream alone.
        const auto bytes = Appended(click, tail);
        AudioClip probed;
        ASSERT_TRUE(platform::ReadOggVorbisInfo(bytes, probed, error)) << error;
        EXPECT_EQ(probed.FrameCount(), original.FrameCount());
        AudioClip decoded;
        ASSERT_TRUE(platform::DecodeOggVorbis(bytes, decoded, error)) << error;
        EXPECT_EQ(decoded.samples, original.samples);
    }
}

TEST(AudioClipTest, ADecodeLastsWhatTheHeadersSayWhenTheSoundHoldsMoreOrLess)
{
    for (const auto& [channels, rate] : {std::pair{1, 22050}, std::pair{2, 48000}})
    {
        SCOPED_TRACE(std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz");
        // Half a second is 11025 frames at 22050 Hz and 24000 at 48000 Hz. The stereo case also
        // shows that lengths are counted in frames and not in samples.
        const auto bytes = EncodeTone(channels, rate, 0.5);
        AudioClip original;
        std::string error;
        ASSERT_TRUE(platform::DecodeOggVorbis(bytes, original, error)) << error;
        EXPECT_EQ(original.FrameCount(), rate / 2) << "the encoder's own length";
        const std::size_t width = static_cast<std::size_t>(channels);

        // The last page now states an eighth of a second: 2756 frames at 22050 Hz, rounded down,
        // or 6000 at 48000 Hz, which makes 12000 samples in stereo. What remains must be the exact
        // start of the original.
        AudioClip shorter;
        ASSERT_TRUE(platform::DecodeOggVorbis(WithLastGranule(bytes, rate / 8), shorter, error)) << error;
        ASSERT_EQ(shorter.samples.size(), static_cast<std::size_t>(rate / 8) * width);
        EXPECT_TRUE(std::equal(shorter.samples.begin(), shorter.samples.end(), original.samples.begin()));

        // Ten seconds more than it holds: the clip lasts them, in silence once the sound is over.
        AudioClip longer;
        ASSERT_TRUE(platform::DecodeOggVorbis(WithLastGranule(bytes, 10 * rate + rate / 2), longer, error))
            << error;
        ASSERT_EQ(longer.samples.size(), static_cast<std::size_t>(10 * rate + rate / 2) * width);
        // The 8192 frames on either side of the old end are left unchecked, as the decoder may
        // differ there once the stated end has moved. At 22050 Hz the first 2833 frames must
        // match, and everything from frame 19217 to 231525 must be silent.
        EXPECT_TRUE(std::equal(original.samples.begin(), original.samples.end() - 8192 * width,
                               longer.samples.begin()));
        EXPECT_TRUE(std::all_of(longer.samples.begin() + static_cast<long>((rate / 2 + 8192) * width),
                                longer.samples.end(), [](std::int16_t v) { return v == 0; }));
    }
}

// A device that wants samples, as OpenAL does, and keeps how many it was given per clip.
class SampleCountingDevice final : public platform::AudioDevice
{
public:
    // The list is cut or grown to end at the id uploaded last, so its size equals the number of
    // clips only when ids arrive in rising order. An empty clip is recorded as 0.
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
    fusebolt_test::TempFolder folder;
    std::filesystem::copy_file(GameClips() / "Click.ogg", folder.Root() / "Click.ogg");
    std::filesystem::copy_file(GameClips() / "Pickup.ogg", folder.Root() / "Pickup.ogg");
    // Two have good pages and a good identification header, but a damaged header after it: only decoding
    // finds out. One says it has a thousand comments in a page that holds none, the other's codebook is gone.
    const auto click = ReadBytes(GameClips() / "Click.ogg");
    WriteBytes(folder.Root() / "Comments.ogg", WithCommentCount(click, 1000));
    auto damaged = click;
    // Every codebook in a Vorbis setup header begins with the bytes "BCV". With the first mark
    // zeroed the header cannot be read, while the resealed page still passes its checksum.
    const std::size_t codebook = Find(damaged, "BCV");
    std::fill_n(damaged.begin() + static_cast<long>(codebook), 3, 0);
    Reseal(damaged, PageHolding(PagesOf(damaged), codebook));
    WriteBytes(folder.Root() / "Damaged.ogg", damaged);

    // Set up before the scene, so that errors logged while the folder loads would be counted at
    // the end as well.
    platform::LogCapture log;
    fusebolt_test::AudioTestScene scene(16, folder.Root()); // a recorder: headless
    ASSERT_EQ(scene.audio.ClipCount(), 4);
    for (const char* name : {"Click", "Comments", "Damaged", "Pickup"})
        EXPECT_FALSE(scene.audio.FindClip(name)->IsDecoded()) << name << ": a headless run decodes nothing";
    // Taken before anything is decoded, so it rests on the headers alone; it is compared with the
    // length after decoding further down.
    const double seconds = scene.audio.FindClip("Pickup")->Seconds();
    EXPECT_GT(seconds, 0.03);
    // The two damaged files count as good clips so far, since nothing has tried to decode them.
    EXPECT_TRUE(scene.audio.Problems().empty());

    SampleCountingDevice device;
    // Decoding and uploading happen inside this call, so the results can be checked right after it
    // without a tick.
    scene.audio.SetDevice(&device);
    ASSERT_EQ(device.uploaded.size(), 4u);
    for (const char* name : {"Click", "Pickup"})
    {
        const AudioClip& clip = *scene.audio.FindClip(name);
        EXPECT_TRUE(clip.IsDecoded()) << name;
        EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(clip.FrameCount() * clip.channels)) << name;
    }
    EXPECT_EQ(scene.audio.FindClip("Pickup")->Seconds(), seconds) << "as long with a device as without";
    // Ids follow the names in alphabetical order: Click 0, Comments 1, Damaged 2, Pickup 3.
    EXPECT_GT(device.uploaded[0], 0u);
    EXPECT_EQ(device.uploaded[1], 0u) << "a damaged clip plays silent";
    EXPECT_EQ(device.uploaded[2], 0u) << "a damaged clip plays silent";
    EXPECT_GT(device.uploaded[3], 0u);
    const std::vector<std::string>& problems = scene.audio.Problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Comments.ogg: the stream's comment header is damaged"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("Damaged.ogg: the stream's setup header is damaged"), std::string::npos)
        << problems[1];
    for (const std::string& problem : problems)
        EXPECT_NE(problem.find("; the clip plays silent"), std::string::npos) << problem;
    // One logged error for each problem, so neither damaged clip is reported twice.
    EXPECT_EQ(log.Messages(platform::LogLevel::Error).size(), 2u);
    // The device was made after the scene and is destroyed before it, so the scene must let go of
    // it first.
    scene.audio.SetDevice(nullptr);
}

// The page opens its device at the first touch: the clips decode before that, one a frame, and the touch
// (or a touch that comes early) decodes only what is left. No clip is decoded twice, whoever asks.
TEST(AudioClipTest, ClipsDecodedAheadAreReadyOneAFrameAndNoneIsDecodedTwice)
{
    constexpr float kFrame = 1.0f / 60.0f;
    // The three runs cover a touch before any decoding, one part of the way through, and one after
    // more frames than there are clips.
    for (const int framesBeforeTheTouch : {0, 3, 100})
    {
        SCOPED_TRACE(framesBeforeTheTouch);
        // The cache and the engine are declared before the systems that use them, so they outlive
        // them.
        platform::ClipCache cache;
        platform::Engine engine;
        platform::AudioSystem audio(engine, GameClips(), 16, &cache);
        const int clips = audio.ClipCount();
        ASSERT_GT(clips, 3);
        audio.DecodeAhead();
        for (int frame = 0; frame < framesBeforeTheTouch; ++frame)
        {
            engine.Tick(kFrame);
            // Counts 1, 2, 3 and so on, and stays at the number of clips once all are done,
            // however many frames follow.
            EXPECT_EQ(cache.DecodedCount(), std::min(frame + 1, clips)) << "one clip a frame";
        }
        const int decodedBefore = cache.DecodedCount();

        SampleCountingDevice device;
        audio.SetDevice(&device);
        ASSERT_EQ(device.uploaded.size(), static_cast<std::size_t>(clips));
        for (std::size_t id = 0; id < device.uploaded.size(); ++id)
            EXPECT_GT(device.uploaded[id], 0u) << "clip " << id << " reached the device without its sound";
        // After 3 frames the touch has to decode exactly the other `clips - 3`. A clip decoded
        // twice would push the count above `clips`.
        EXPECT_EQ(cache.DecodedCount(), clips);
        if (framesBeforeTheTouch >= clips)
        {
            EXPECT_EQ(decodedBefore, clips) << "the touch had nothing left to decode";
        }
        engine.Tick(kFrame);
        EXPECT_FALSE(audio.IsDecodingAhead());

        // The next level's system over the same cache finds every clip ready.
        audio.SetDevice(nullptr);
        platform::AudioSystem next(engine, GameClips(), 16, &cache);
        next.DecodeAhead();
        engine.Tick(kFrame);
        // The device gets its clips from the cache this time, so the count checked next must not
        // have moved.
        next.SetDevice(&device);
        EXPECT_EQ(cache.DecodedCount(), clips);
        EXPECT_TRUE(audio.Problems().empty());
        next.SetDevice(nullptr);
    }
}

TEST(AudioClipTest, AFolderWithABrokenFileLoadsTheRestAndNamesTheBrokenOne)
{
    fusebolt_test::TempFolder folder;
    std::filesystem::copy_file(GameClips() / "Click.ogg", folder.Root() / "Click.ogg");
    // Starts with the mark of an Ogg page but ends long before the 27 bytes of a page header. The
    // text file beside it must be passed over in silence, which is why exactly one problem is
    // expected below.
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

    // The good clip must still play, so the broken file costs nothing but itself.
    scene.Source("Click").Play();
    EXPECT_EQ(scene.device.CountOf("Click"), 1);
}

TEST(AudioClipTest, SystemsGivenOneCacheReadAndDecodeEachClipOnceAndAChangedFileIsReadAnew)
{
    fusebolt_test::TempFolder folder;
    std::filesystem::copy_file(GameClips() / "Click.ogg", folder.Root() / "Click.ogg");
    platform::ClipCache cache;
    platform::Engine engine;
    // Held by pointer so that it can be destroyed halfway through: the clip has to survive in the
    // cache after the system that read it is gone.
    auto first = std::make_unique<platform::AudioSystem>(engine, folder.Root(), 4, &cache);
    const AudioClip* clip = first->FindClip("Click");
    ASSERT_NE(clip, nullptr);
    SampleCountingDevice device;
    // Attaching the device makes the system decode its clips. Taking it away again leaves them
    // decoded.
    first->SetDevice(&device);
    first->SetDevice(nullptr);
    ASSERT_TRUE(clip->IsDecoded());
    first.reset();

    platform::AudioSystem shared(engine, folder.Root(), 4, &cache);
    // Compares addresses, not contents: both systems must hold the very same object.
    EXPECT_EQ(shared.FindClip("Click"), clip) << "the same clip, already decoded";
    EXPECT_TRUE(shared.FindClip("Click")->IsDecoded());

    platform::Engine other;
    platform::AudioSystem own(other, folder.Root(), 4);
    EXPECT_NE(own.FindClip("Click"), clip) << "a system given no cache reads for itself";
    EXPECT_FALSE(own.FindClip("Click")->IsDecoded());

    // A clip rewritten under the same name (a longer one) is read again through the cache.
    std::filesystem::copy_file(GameClips() / "Pickup.ogg", folder.Root() / "Click.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    platform::Engine later;
    platform::AudioSystem reread(later, folder.Root(), 4, &cache);
    ASSERT_NE(reread.FindClip("Click"), nullptr);
    // A new object, not yet decoded: the samples of the old file must not be handed out for the
    // new one.
    EXPECT_NE(reread.FindClip("Click"), clip);
    EXPECT_FALSE(reread.FindClip("Click")->IsDecoded());
}

// Looks at log entries of every level, so not even a warning is allowed for a folder that is not
// there.
TEST(AudioClipTest, AMissingFolderMeansNoClipsAndNoComplaint)
{
    platform::LogCapture log;
    fusebolt_test::AudioTestScene scene(16, "/nonexistent/fusebolt/audio");
    EXPECT_EQ(scene.audio.ClipCount(), 0);
    EXPECT_TRUE(log.Entries().empty());
}
} // namespace
