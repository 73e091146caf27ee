// AudioClip: Ogg Vorbis files decoded whole with stb_vorbis (the sounds are short).
#include "platform/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace platform
{
// Turns compressed sound bytes into interleaved 16-bit samples, in two steps: LoadAudioClip reads
// a whole file into memory and passes the bytes here, then puts the path before any error that
// comes back. The clip's format and samples are written only after every check has passed, so a
// failed decode leaves them as they were.
bool DecodeOggVorbis(const std::vector<unsigned char>& bytes, AudioClip& clip, std::string& error)
{
    if (bytes.empty())
    {
        error = "the file is empty";
        return false;
    }
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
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
        // The decoder allocates output with malloc, so each exit from here on must free it; a null
        // pointer is harmless.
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
    // Frames count samples per channel: 1000 stereo frames are 2000 values. Widening before
    // multiplying avoids int overflow.
    clip.samples.assign(output,
                        output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::free(output);
    return true;
}

bool LoadAudioClip(const std::filesystem::path& file, AudioClip& clip, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Set before decoding, so a failed load still changes the name.
    clip.name = file.stem().string();
    std::string why;
    if (!DecodeOggVorbis(bytes, clip, why))
    {
        error = file.string() + ": " + why;
        return false;
    }
    return true;
}
} // namespace platform
