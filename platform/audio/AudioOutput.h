// AudioOutput: starts real sound for a front-end once it may: the desktop at once, the browser on the
// first touch (browsers refuse audio before a gesture). With no output device the game plays silent.
#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlDevice.h"

#include <memory>
#include <string>

namespace platform
{
class AudioOutput
{
public:
    // The clips start decoding, one a frame, so that they are ready by the time the device opens.
    explicit AudioOutput(AudioSystem& system) : m_System(system) { m_System.DecodeAhead(); }
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device and hands it to the audio system; only the first call does anything. In the browser,
    // call it from inside a touch or click handler. False when there is no device: the system is left
    // silent and `problem` says why, for one line of output.
    bool Start(std::string& problem);
    bool HasTried() const { return m_Tried; }
    OpenAlDevice* Device() const { return m_Device.get(); }

private:
    AudioSystem& m_System;
    std::unique_ptr<OpenAlDevice> m_Device;
    bool m_Tried = false;
};
} // namespace platform
