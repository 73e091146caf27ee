// OpenAlDevice: sound through OpenAL: OpenAL Soft on the desktop, emscripten's OpenAL over Web Audio in the
// browser. One OpenAL source per voice slot, one buffer per clip.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class OpenAlDevice final : public AudioDevice
{
public:
    // Opens the default output with `voices` slots; null with `problem` set when there is none (a server, a
    // container, a browser that refused). In the browser, call it from a touch handler: Web Audio starts
    // only after a gesture.
    static std::unique_ptr<OpenAlDevice> Open(int voices, std::string& problem);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    void Upload(int clipId, const AudioClip& clip) override;
    void Start(int slot, const VoiceStart& voice) override;
    void Stop(int slot) override;

    // The name OpenAL gives the output ("No Output" for OpenAL Soft's null output).
    const std::string& Name() const { return m_Name; }

private:
    struct Handles;
    explicit OpenAlDevice(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> m_Handles;
    std::string m_Name;
};
} // namespace platform
