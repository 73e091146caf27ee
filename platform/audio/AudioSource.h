// AudioSource: plays a named clip when its object becomes active or when called by name (animation events,
// button clicks, scene events), and may give the phone a short vibration with it.
#pragma once

#include "platform/object/Component.h"

#include <string>

namespace platform
{
class AudioSystem;

class AudioSource final : public Component
{
public:
    // Plays `clip`. Nothing happens while the component is switched off or its object inactive.
    void Play();
    // Plays another clip with this source's settings (an animation event names the clip).
    void PlayClip(const std::string& clip);
    // Stops every voice this source started; one-shots otherwise ring out after the source is gone.
    void Stop();

    const std::string& Clip() const { return m_Clip; }
    void SetClip(std::string clip) { m_Clip = std::move(clip); }
    void SetVolume(float volume) { m_Volume = volume; }
    void SetPitch(float pitch, float spread = 0.0f);
    void SetLoop(bool loop) { m_Loop = loop; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    void SetVibrate(int milliseconds) { m_VibrateMs = milliseconds; }

    void Awake() override;
    void OnEnable() override;
    // A loop ends with its source; a one-shot plays to its end.
    void OnDisable() override;
    void OnAfterDeserialize() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("clip", &AudioSource::m_Clip);
        t.Field("volume", &AudioSource::m_Volume);
        t.Field("pitch", &AudioSource::m_Pitch);
        t.Field("pitchSpread", &AudioSource::m_PitchSpread);
        t.Field("loop", &AudioSource::m_Loop);
        t.Field("playOnAwake", &AudioSource::m_PlayOnAwake);
        t.Field("vibrateMs", &AudioSource::m_VibrateMs);
        t.Method("Play", &AudioSource::Play);
        t.Method("PlayClip", &AudioSource::PlayClip);
        t.Method("Stop", &AudioSource::Stop);
    }

private:
    AudioSystem* System() const;
    void Sanitise();

    std::string m_Clip;         // a file of content/audio/ without ".ogg"; "" plays nothing
    float m_Volume = 1.0f;      // 0 to 1
    float m_Pitch = 1.0f;       // playback speed, 0.05 to 8
    float m_PitchSpread = 0.0f; // each play multiplies the pitch by a random factor in 1 ± spread (0 to 0.9)
    bool m_Loop = false;
    bool m_PlayOnAwake = false; // plays each time it becomes enabled on an active object
    int m_VibrateMs = 0;        // milliseconds of vibration with each play (also while muted); 0: none
};
} // namespace platform
