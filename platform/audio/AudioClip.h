// AudioClip: one sound decoded into 16-bit samples, ready for a device; clips are read from Ogg Vorbis files
// with the reference decoder (libogg and libvorbis).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform
{
struct AudioClip
{
    std::string name;                  // the file name without its extension: what content calls it
    int channels = 1;                  // 1 or 2, interleaved
    int sampleRate = 22050;            // frames per second
    int frames = 0;                    // frames per channel, known from the stream's headers before decoding
    std::vector<std::int16_t> samples; // channels * frames, once decoded
    // The file's bytes while the clip waits to be decoded (a headless run never needs the samples).
    std::vector<unsigned char> encoded;

    int FrameCount() const { return frames; }
    // Seconds the clip lasts at pitch 1.
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
    bool IsDecoded() const { return encoded.empty(); }
};

// What a clip may be. Our sounds last a second or two: a stream that says it lasts longer than a minute, or
// plays at a rate no device does, is damaged, and is refused before anything is allocated for it.
inline constexpr int kClipMinSampleRate = 8000;
inline constexpr int kClipMaxSampleRate = 192000;
inline constexpr int kClipMaxSeconds = 60;
inline constexpr std::size_t kClipMaxFileBytes = std::size_t{16} << 20;

// Reads the channels, rate and length of an Ogg Vorbis stream from its pages and identification header
// alone, without decoding a sample. The stream ends at the page that says it is the last; bytes after it are
// ignored. False with `error` set (naming the byte where it went wrong) when the file is not one, is cut
// short or damaged before its last page, holds no sound, has other than one or two channels, a rate outside
// kClipMinSampleRate to kClipMaxSampleRate, or lasts longer than kClipMaxSeconds.
bool ReadOggVorbisInfo(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error);

// Decodes an Ogg Vorbis file held in memory. What ReadOggVorbisInfo refuses, this refuses too, and the clip
// lasts what the headers say: a stream that holds less sound ends in silence, one that holds more is cut
// there, so nothing is allocated past the length cap even when the headers lie. False with `error` set when
// a header or an audio packet is damaged.
bool DecodeOggVorbis(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error);

// Reads one file; `error` names the file and what is wrong with it. Decoded at once, or else only its
// headers are read and its bytes kept for DecodeAudioClip.
bool LoadAudioClip(const std::filesystem::path& file, AudioClip& clip, std::string& error,
                   bool decode = true);

// Decodes a clip loaded without decoding; its length stays the one its headers gave, so that nothing timed
// by it changes. A stream that does not decode leaves the clip silent, with `error` set.
bool DecodeAudioClip(AudioClip& clip, std::string& error);
} // namespace platform
