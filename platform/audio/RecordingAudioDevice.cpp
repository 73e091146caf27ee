// RecordingAudioDevice: keeps what was played instead of playing it.
#include "platform/audio/RecordingAudioDevice.h"

#include <algorithm>

namespace platform
{
void RecordingAudioDevice::Upload(int /*clipId*/, const AudioClip& /*clip*/)
{
    // Only the number of uploads is kept, not the clips.
    ++m_Uploads;
}

void RecordingAudioDevice::Start(int slot, const VoiceStart& voice)
{
    // Slot and voice are pushed together, so the same index in both lists describes one start.
    m_Started.push_back(voice);
    m_StartSlots.push_back(slot);
}

void RecordingAudioDevice::Stop(int slot)
{
    m_StopSlots.push_back(slot);
}

int RecordingAudioDevice::CountOf(const std::string& clip) const
{
    // Matches by the clip's name, not its id.
    return static_cast<int>(std::count_if(m_Started.begin(), m_Started.end(),
                                          [&](const VoiceStart& v) { return v.clip == clip; }));
}

void RecordingAudioDevice::Clear()
{
    // The upload count is left alone and runs on across a Clear.
    m_Started.clear();
    m_StartSlots.clear();
    m_StopSlots.clear();
}
} // namespace platform
