// RecordingAudioDevice: the silent output of headless runs and tests; it keeps every sound started, with
// its frame and game time, and every voice stopped.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <string>
#include <vector>

namespace platform
{
class RecordingAudioDevice final : public AudioDevice
{
public:
    void Upload(int clipId, const AudioClip& clip) override;
    bool WantsSamples() const override { return false; }
    void Start(int slot, const VoiceStart& voice) override;
    void Stop(int slot) override;

    // Every sound started, oldest first.
    const std::vector<VoiceStart>& Started() const { return m_Started; }
    // How many times `clip` was started.
    int CountOf(const std::string& clip) const;
    // The slot of each start (in the order of Started()) and of each stop.
    const std::vector<int>& StartSlots() const { return m_StartSlots; }
    const std::vector<int>& StopSlots() const { return m_StopSlots; }
    int StopCount() const { return static_cast<int>(m_StopSlots.size()); }
    int UploadCount() const { return m_Uploads; }
    void Clear();

private:
    std::vector<VoiceStart> m_Started;
    std::vector<int> m_StartSlots;
    std::vector<int> m_StopSlots;
    int m_Uploads = 0;
};
} // namespace platform
