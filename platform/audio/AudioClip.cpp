// AudioClip: Ogg Vorbis files decoded whole with stb_vorbis (the sounds are short).
#include "platform/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace platform
{
bool DecodeOggVorbis(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error)
{
    if (bytes.empty())
    {
        error = "the file is empty";
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        error = "the file is too large";
        return false;
    }
    int channels = 0;
    int rate = 0;
    short* output = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames < 0 || !output)
    {
        std::free(output);
        error = "not an Ogg Vorbis stream";
        return false;
    }
    if (channels < 1 || channels > 2 || rate <= 0 || frames == 0)
    {
        std::free(output);
        error = "unsupported stream (" + std::to_string(channels) + " channels, " + std::to_string(rate) +
                " Hz, " + std::to_string(frames) + " frames)";
        return false;
    }
    clip.channels = channels;
    clip.sampleRate = rate;
    clip.frames = frames;
    clip.samples.assign(output,
                        output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::free(output);
    return true;
}

namespace
{
std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
} // namespace

bool ReadOggVorbisInfo(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error)
{
    // An Ogg stream is a run of pages: "OggS", version, flags, the granule position (for Vorbis, the frames
    // decoded by the end of the page's last packet), serial, sequence, checksum, then a table of segment
    // lengths and the segments. The first page holds the Vorbis identification header; the last granule
    // position is the stream's length.
    constexpr std::size_t kPageHeader = 27;
    std::size_t at = 0;
    std::int64_t lastGranule = -1;
    int pages = 0;
    while (at < bytes.size())
    {
        const unsigned char* page = bytes.data() + at;
        const std::size_t left = bytes.size() - at;
        if (left < kPageHeader || page[0] != 'O' || page[1] != 'g' || page[2] != 'g' || page[3] != 'S' ||
            page[4] != 0)
        {
            error = pages == 0 ? "not an Ogg Vorbis stream" : "the stream is cut short or damaged";
            return false;
        }
        const std::size_t segments = page[26];
        if (left < kPageHeader + segments)
        {
            error = "the stream is cut short or damaged";
            return false;
        }
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s)
            body += page[kPageHeader + s];
        const std::size_t size = kPageHeader + segments + body;
        if (left < size)
        {
            error = "the stream is cut short or damaged";
            return false;
        }
        if (pages == 0)
        {
            const unsigned char* packet = page + kPageHeader + segments;
            static const unsigned char kVorbis[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
            if (body < 16 || !std::equal(std::begin(kVorbis), std::end(kVorbis), packet))
            {
                error = "not an Ogg Vorbis stream";
                return false;
            }
            clip.channels = packet[11];
            const std::uint32_t rate = Le32(packet + 12);
            clip.sampleRate = rate > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
                                  ? 0
                                  : static_cast<int>(rate);
        }
        const std::uint64_t granule = static_cast<std::uint64_t>(Le32(page + 6)) |
                                      static_cast<std::uint64_t>(Le32(page + 10)) << 32;
        if (granule != ~std::uint64_t{0})
            lastGranule = static_cast<std::int64_t>(granule);
        at += size;
        ++pages;
    }
    if (pages == 0)
    {
        error = "the file is empty";
        return false;
    }
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0 || lastGranule <= 0 ||
        lastGranule > std::numeric_limits<int>::max())
    {
        error = "unsupported stream (" + std::to_string(clip.channels) + " channels, " +
                std::to_string(clip.sampleRate) + " Hz, " + std::to_string(std::max<std::int64_t>(lastGranule, 0)) +
                " frames)";
        return false;
    }
    clip.frames = static_cast<int>(lastGranule);
    return true;
}

bool LoadAudioClip(const std::filesystem::path& file, AudioClip& clip, std::string& error, bool decode)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    clip.name = file.stem().string();
    std::string why;
    if (!(decode ? DecodeOggVorbis(bytes, clip, why) : ReadOggVorbisInfo(bytes, clip, why)))
    {
        error = file.string() + ": " + why;
        return false;
    }
    if (!decode)
        clip.encoded = std::move(bytes);
    return true;
}

bool DecodeAudioClip(AudioClip& clip, std::string& error)
{
    if (clip.IsDecoded())
        return true;
    AudioClip decoded;
    const bool ok = DecodeOggVorbis(clip.encoded, decoded, error);
    clip.encoded.clear();
    clip.encoded.shrink_to_fit();
    if (!ok)
        return false;
    if (decoded.channels != clip.channels || decoded.sampleRate != clip.sampleRate)
    {
        error = "the stream's headers do not match its sound";
        return false;
    }
    // Its length was known before: keep it, so a voice lasts as long with a device as without one.
    decoded.samples.resize(static_cast<std::size_t>(clip.frames) * static_cast<std::size_t>(clip.channels));
    clip.samples = std::move(decoded.samples);
    return true;
}
} // namespace platform
