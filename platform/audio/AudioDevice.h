// AudioDevice: what the audio system asks of an output (OpenAL, or a silent recorder in tests): clips
// uploaded once, voices started and stopped by slot.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <string>

namespace platform
{
// One sound as the system starts it: what, how, and when in the game.
struct VoiceStart
{
    int clipId = 0;
    std::string clip;   // the clip's name
    std::string source; // the name of the object whose AudioSource played it
    float gain = 1.0f;  // 0 to 1
    float pitch = 1.0f; // playback speed, spread included
    bool loop = false;
    std::int64_t frame = 0; // the engine's frame count when it started
    double time = 0.0;      // game seconds when it started
};

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
    // Called once per clip, with ids 0, 1, 2, ... in order, before any voice uses the clip.
    virtual void Upload(int clipId, const AudioClip& clip) = 0;
    // Whether Upload needs the clip's samples decoded (a recorder only counts clips).
    virtual bool WantsSamples() const { return true; }
    // Slots run from 0 to the system's voice count - 1 and hold one voice each. A slot is started again
    // either after a Stop or once its one-shot has run out: Start replaces whatever the slot still holds.
    virtual void Start(int slot, const VoiceStart& voice) = 0;
    virtual void Stop(int slot) = 0;
};
} // namespace platform
