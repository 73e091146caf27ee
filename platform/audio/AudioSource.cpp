// AudioSource: a component's side of playing sounds; the system owns the voices.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Haptics.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
constexpr int kMaxVibrateMs = 1000;
} // namespace

AudioSystem* AudioSource::System() const
{
    return GetWorld().FindService<AudioSystem>();
}

void AudioSource::SetPitch(float pitch, float spread)
{
    m_Pitch = pitch;
    m_PitchSpread = spread;
    Sanitise();
}

void AudioSource::Play()
{
    PlayClip(m_Clip);
}

void AudioSource::PlayClip(const std::string& clip)
{
    if (!IsActiveAndEnabled() || clip.empty())
        return;
    if (AudioSystem* system = System())
        system->Play(*this, clip, PlayRequest{m_Volume, m_Pitch, m_PitchSpread, m_Loop});
    if (m_VibrateMs > 0)
        if (auto* haptics = GetWorld().FindService<Haptics>())
            haptics->Vibrate(m_VibrateMs);
}

void AudioSource::Stop()
{
    if (AudioSystem* system = System())
        system->StopSource(*this);
}

void AudioSource::Awake()
{
    // Named at load, not at the first play, so a misspelt clip shows up when the scene opens.
    AudioSystem* system = System();
    if (system && !m_Clip.empty() && !system->HasClip(m_Clip))
        system->ReportMissingClip(m_Clip, "'" + Object().Name() + "'");
}

void AudioSource::OnEnable()
{
    if (m_PlayOnAwake)
        Play();
}

void AudioSource::OnDisable()
{
    if (AudioSystem* system = System())
        system->StopSource(*this, true);
}

void AudioSource::OnAfterDeserialize()
{
    Sanitise();
}

void AudioSource::Sanitise()
{
    // Out-of-range numbers from a data file are brought into range rather than sent to a device.
    auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    m_Volume = std::clamp(finite(m_Volume, 1.0f), 0.0f, 1.0f);
    m_Pitch = std::clamp(finite(m_Pitch, 1.0f), 0.05f, 8.0f);
    m_PitchSpread = std::clamp(finite(m_PitchSpread, 0.0f), 0.0f, 0.9f);
    m_VibrateMs = std::clamp(m_VibrateMs, 0, kMaxVibrateMs);
}
} // namespace platform
