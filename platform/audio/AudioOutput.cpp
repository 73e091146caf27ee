// AudioOutput: one attempt at a device, and silence when it fails.
#include "platform/audio/AudioOutput.h"

namespace platform
{
AudioOutput::~AudioOutput()
{
    if (m_Device && m_System.Device() == m_Device.get())
        m_System.SetDevice(nullptr);
}

bool AudioOutput::Start(std::string& problem)
{
    if (m_Tried)
        return m_Device != nullptr;
    m_Tried = true;
    m_Device = OpenAlDevice::Open(m_System.VoiceCount(), problem);
    m_System.SetDevice(m_Device.get());
    return m_Device != nullptr;
}
} // namespace platform
