// AudioClip: Ogg Vorbis files decoded whole (the sounds are short) with libogg and libvorbis.
//
// An Ogg file is a run of pages, each with a checksum, a sequence number and a granule position (for Vorbis,
// the frames decoded by the end of the page's last packet). libogg finds the pages and checks them; the first
// page of our stream carries the Vorbis identification header (channels and rate), the next ones the comment
// and setup headers, then come the audio packets. The page flagged as the stream's last gives its length;
// whatever follows it (a second stream, bytes a tool appended) is not ours and is ignored.
//
// Both readers walk the pages the same way, so a clip read by its headers alone lasts exactly as long as the
// same clip decoded; the decoder writes into a buffer of that length and stops when it is full, so a stream
// whose headers lie can make it neither allocate more nor run longer.
#include "platform/audio/AudioClip.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform
{
namespace
{
std::string AtByte(std::size_t offset)
{
    return " at byte " + std::to_string(offset);
}

// The pages of an Ogg file held in memory, one at a time, with the offset each starts at.
class OggPages
{
public:
    enum class Next
    {
        Page, // `page` holds the next page
        End,  // the bytes ran out (a page cut short counts as none)
        Lost, // bytes that are not a whole, intact page: a damaged checksum, a broken header or junk
    };

    explicit OggPages(const std::vector<unsigned char>& bytes) : m_Bytes(bytes) { ogg_sync_init(&m_Sync); }
    ~OggPages() { ogg_sync_clear(&m_Sync); }
    OggPages(const OggPages&) = delete;
    OggPages& operator=(const OggPages&) = delete;

    Next Read(ogg_page& page)
    {
        // NOTE: fed before the first look, as libogg's search adds an offset to its buffer before it has one.
        if (m_Fed == 0)
            Feed();
        for (;;)
        {
            const long got = ogg_sync_pageseek(&m_Sync, &page);
            if (got > 0)
            {
                m_PageStart = m_Consumed;
                m_Consumed += static_cast<std::size_t>(got);
                return Next::Page;
            }
            if (got < 0)
            {
                m_PageStart = m_Consumed;
                m_Consumed += static_cast<std::size_t>(-got);
                return Next::Lost;
            }
            if (m_Fed == m_Bytes.size() || !Feed())
            {
                m_PageStart = m_Consumed;
                return Next::End;
            }
        }
    }

    // Where the page just read (or the trouble just met) starts in the file.
    std::size_t PageStart() const { return m_PageStart; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    bool Feed()
    {
        const std::size_t chunk = std::min(kChunk, m_Bytes.size() - m_Fed);
        char* buffer = chunk > 0 ? ogg_sync_buffer(&m_Sync, static_cast<long>(chunk)) : nullptr;
        if (!buffer)
            return false;
        std::memcpy(buffer, m_Bytes.data() + m_Fed, chunk);
        ogg_sync_wrote(&m_Sync, static_cast<long>(chunk));
        m_Fed += chunk;
        return true;
    }

    const std::vector<unsigned char>& m_Bytes;
    ogg_sync_state m_Sync{};
    std::size_t m_Fed = 0;
    std::size_t m_Consumed = 0;
    std::size_t m_PageStart = 0;
};

// One logical stream's packets and libvorbis's state for them, cleared in the order libvorbis needs.
struct VorbisStream
{
    ogg_stream_state stream{};
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool streamReady = false;
    bool dspReady = false;
    bool blockReady = false;

    VorbisStream()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisStream()
    {
        if (blockReady)
            vorbis_block_clear(&block);
        if (dspReady)
            vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        if (streamReady)
            ogg_stream_clear(&stream);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool Start(int serial)
    {
        streamReady = ogg_stream_init(&stream, serial) == 0;
        return streamReady;
    }
    bool StartSynthesis()
    {
        dspReady = vorbis_synthesis_init(&dsp, &info) == 0;
        blockReady = dspReady && vorbis_block_init(&dsp, &block) == 0;
        return blockReady;
    }
};

const char* HeaderName(int index)
{
    static const char* const kNames[] = {"identification", "comment", "setup"};
    return kNames[index];
}

// Feeds header packet `index` (0, 1 or 2) to libvorbis.
bool ReadHeader(VorbisStream& vorbis, ogg_packet& packet, int index, std::size_t pageStart,
                std::string& error)
{
    const int result = vorbis_synthesis_headerin(&vorbis.info, &vorbis.comment, &packet);
    if (result == 0)
        return true;
    if (index == 0 && result == OV_ENOTVORBIS)
        error = "not an Ogg Vorbis stream";
    else
        error = std::string("the stream's ") + HeaderName(index) + " header is damaged" + AtByte(pageStart);
    return false;
}

// The first page: where the stream begins and what it holds.
bool ReadFirstPage(OggPages& pages, ogg_page& page, VorbisStream& vorbis, std::string& error)
{
    if (pages.Read(page) != OggPages::Next::Page || pages.PageStart() != 0 || !ogg_page_bos(&page))
    {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    ogg_packet packet{};
    if (!vorbis.Start(ogg_page_serialno(&page)) || ogg_stream_pagein(&vorbis.stream, &page) != 0 ||
        ogg_stream_packetout(&vorbis.stream, &packet) != 1)
    {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    return ReadHeader(vorbis, packet, 0, 0, error);
}

bool CheckFormat(int channels, long rate, std::string& error)
{
    if (channels < 1 || channels > 2)
    {
        error = "the stream has " + std::to_string(channels) + " channels; a clip has one or two";
        return false;
    }
    if (rate < kClipMinSampleRate || rate > kClipMaxSampleRate)
    {
        error = "the stream's sample rate is " + std::to_string(rate) + " Hz; a clip plays at " +
                std::to_string(kClipMinSampleRate) + " to " + std::to_string(kClipMaxSampleRate) + " Hz";
        return false;
    }
    return true;
}

std::int16_t ToSample(float value)
{
    // A damaged packet can decode to anything: not-a-number is silence, beyond full scale is clipped.
    if (std::isnan(value))
        return 0;
    const float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(std::lrint(scaled));
}

// Decodes the stream `info` describes into `samples` (channels * frames, silent where the stream holds less).
bool DecodeSamples(const std::vector<unsigned char>& bytes, const AudioClip& info,
                   std::vector<std::int16_t>& samples, std::string& error)
{
    OggPages pages(bytes);
    ogg_page page{};
    VorbisStream vorbis;
    if (!ReadFirstPage(pages, page, vorbis, error))
        return false;
    const int channels = vorbis.info.channels;
    if (channels != info.channels || vorbis.info.rate != info.sampleRate)
    {
        error = "the stream's headers do not match its sound";
        return false;
    }
    const int serial = ogg_page_serialno(&page);
    const std::size_t frames = static_cast<std::size_t>(info.frames);
    samples.assign(frames * static_cast<std::size_t>(channels), 0);
    std::size_t written = 0;
    int headers = 1;
    for (;;)
    {
        ogg_packet packet{};
        for (;;)
        {
            const int got = ogg_stream_packetout(&vorbis.stream, &packet);
            if (got == 0)
                break;
            if (got < 0)
            {
                error = "the stream is damaged: a page is missing before byte " +
                        std::to_string(pages.PageStart());
                return false;
            }
            if (headers < 3)
            {
                if (!ReadHeader(vorbis, packet, headers, pages.PageStart(), error))
                    return false;
                if (++headers == 3 && !vorbis.StartSynthesis())
                {
                    error = "the stream's setup header is damaged" + AtByte(pages.PageStart());
                    return false;
                }
                continue;
            }
            if (vorbis_synthesis(&vorbis.block, &packet) != 0 ||
                vorbis_synthesis_blockin(&vorbis.dsp, &vorbis.block) != 0)
            {
                error = "an audio packet is damaged" + AtByte(pages.PageStart());
                return false;
            }
            float** pcm = nullptr;
            int ready = 0;
            while ((ready = vorbis_synthesis_pcmout(&vorbis.dsp, &pcm)) > 0)
            {
                const std::size_t take = std::min(static_cast<std::size_t>(ready), frames - written);
                for (std::size_t f = 0; f < take; ++f)
                    for (int c = 0; c < channels; ++c)
                        samples[(written + f) * static_cast<std::size_t>(channels) +
                                static_cast<std::size_t>(c)] = ToSample(pcm[c][f]);
                written += take;
                vorbis_synthesis_read(&vorbis.dsp, ready);
                if (written == frames)
                    return true;
            }
        }
        if (ogg_page_eos(&page))
            break;
        // Pages of other streams in the same file are not ours.
        do
        {
            if (pages.Read(page) != OggPages::Next::Page)
            {
                error = "the stream is cut short or damaged" + AtByte(pages.PageStart());
                return false;
            }
        } while (ogg_page_serialno(&page) != serial);
        if (ogg_stream_pagein(&vorbis.stream, &page) != 0)
        {
            error = "the stream is damaged" + AtByte(pages.PageStart());
            return false;
        }
    }
    if (headers < 3)
    {
        error = "the stream ends before its headers do";
        return false;
    }
    return true;
}
} // namespace

bool ReadOggVorbisInfo(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error)
{
    if (bytes.empty())
    {
        error = "the file is empty";
        return false;
    }
    if (bytes.size() > kClipMaxFileBytes)
    {
        error = "the file is too large (" + std::to_string(bytes.size()) + " bytes; a clip has at most " +
                std::to_string(kClipMaxFileBytes) + ")";
        return false;
    }
    OggPages pages(bytes);
    ogg_page page{};
    VorbisStream vorbis;
    if (!ReadFirstPage(pages, page, vorbis, error) ||
        !CheckFormat(vorbis.info.channels, vorbis.info.rate, error))
        return false;
    const int rate = static_cast<int>(vorbis.info.rate);
    const int serial = ogg_page_serialno(&page);
    // Wider than libogg's long, which is 32 bits in the browser.
    std::int64_t sequence = ogg_page_pageno(&page);
    ogg_int64_t length = std::max<ogg_int64_t>(ogg_page_granulepos(&page), 0);
    while (!ogg_page_eos(&page))
    {
        if (pages.Read(page) != OggPages::Next::Page)
        {
            error = "the stream is cut short or damaged" + AtByte(pages.PageStart());
            return false;
        }
        if (ogg_page_serialno(&page) != serial)
            continue;
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        if (ogg_page_pageno(&page) != sequence + 1 || granule < -1 || (granule >= 0 && granule < length))
        {
            error = "the stream is damaged" + AtByte(pages.PageStart());
            return false;
        }
        sequence = ogg_page_pageno(&page);
        if (granule >= 0)
            length = granule;
    }
    if (length <= 0)
    {
        error = "the stream holds no sound";
        return false;
    }
    if (length > static_cast<ogg_int64_t>(kClipMaxSeconds) * rate)
    {
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(length) / rate);
        error = std::string("the stream says it lasts ") + seconds + " s; a clip lasts at most " +
                std::to_string(kClipMaxSeconds) + " s";
        return false;
    }
    clip.channels = vorbis.info.channels;
    clip.sampleRate = rate;
    clip.frames = static_cast<int>(length);
    return true;
}

bool DecodeOggVorbis(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error)
{
    AudioClip info;
    std::vector<std::int16_t> samples;
    if (!ReadOggVorbisInfo(bytes, info, error) || !DecodeSamples(bytes, info, samples, error))
        return false;
    clip.channels = info.channels;
    clip.sampleRate = info.sampleRate;
    clip.frames = info.frames;
    clip.samples = std::move(samples);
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
    // Read no further than a clip may be long, so a huge file is named rather than held in memory.
    std::vector<unsigned char> bytes;
    char chunk[64 * 1024];
    while (bytes.size() <= kClipMaxFileBytes && (in.read(chunk, sizeof chunk) || in.gcount() > 0))
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (in.bad())
    {
        error = file.string() + ": cannot be read";
        return false;
    }
    clip.name = file.stem().string();
    std::string why;
    if (!(decode ? DecodeOggVorbis(bytes, clip, why) : ReadOggVorbisInfo(bytes, clip, why)))
    {
        error = file.string() + ": " + why;
        return false;
    }
    if (!decode)
    {
        bytes.shrink_to_fit();
        clip.encoded = std::move(bytes);
    }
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
    // Its length was known before and timed everything since: a clip lasts as long with a device as without.
    if (decoded.channels != clip.channels || decoded.sampleRate != clip.sampleRate ||
        decoded.frames != clip.frames)
    {
        error = "the stream's headers do not match its sound";
        return false;
    }
    clip.samples = std::move(decoded.samples);
    return true;
}
} // namespace platform
