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
    std::vector<std::int16_t> samples; // channels * frames

    int FrameCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    // Seconds the clip lasts at pitch 1.
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0; }
};

// Decodes an Ogg Vorbis file held in memory. False with `error` set when it is not one, is empty, or has
// more than two channels.
bool DecodeOggVorbis(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error);

// Reads and decodes one file; `error` names the file and what is wrong with it.
bool LoadAudioClip(const std::filesystem::path& file, AudioClip& clip, std::string& error);
} // namespace platform
