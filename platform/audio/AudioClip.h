// AudioClip: one sound decoded into 16-bit samples, ready for a device; clips are read from Ogg Vorbis files.
#pragma once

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

// Decodes an Ogg Vorbis file held in memory. False with `error` set when it is not one, is empty, or has
// more than two channels.
bool DecodeOggVorbis(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error);

// Reads the channels, rate and length of an Ogg Vorbis stream from its pages and headers alone, without
// decoding a sample. False with `error` set when the stream is not one, is cut short or holds no sound.
bool ReadOggVorbisInfo(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error);

// Reads one file; `error` names the file and what is wrong with it. Decoded at once, or else only its
// headers are read and its bytes kept for DecodeAudioClip.
bool LoadAudioClip(const std::filesystem::path& file, AudioClip& clip, std::string& error, bool decode = true);

// Decodes a clip loaded without decoding; its length stays the one its headers gave, so that nothing timed
// by it changes. A stream that does not decode leaves the clip silent, with `error` set.
bool DecodeAudioClip(AudioClip& clip, std::string& error);
} // namespace platform
