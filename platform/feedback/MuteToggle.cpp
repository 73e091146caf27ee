// MuteToggle: the stored choice, the audio system and the label kept in step.
#include "platform/feedback/MuteToggle.h"

#include "platform/audio/AudioSystem.h"
#include "platform/storage/Settings.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"

namespace platform
{
// Awake and Toggle both end in Apply, which pushes m_Muted to the audio system and the label, so
// both follow one flag. The stored value is read on waking and written on each toggle. A missing
// service or label, or an empty key, skips just its own step.
void MuteToggle::Awake()
{
    if (auto* settings = GetWorld().FindService<Settings>(); settings && !m_SettingsKey.empty())
        m_Muted = settings->GetInt(m_SettingsKey) != 0;
    Apply();
    if (m_Button)
    {
        // The listener holds a Ref, tested at each click before Toggle is called through it.
        Ref<MuteToggle> self(this);
        m_Button->OnClick().AddListener(
            [self]
            {
                if (self)
                    self->Toggle();
            });
    }
}

void MuteToggle::Toggle()
{
    m_Muted = !m_Muted;
    if (auto* settings = GetWorld().FindService<Settings>(); settings && !m_SettingsKey.empty())
        settings->SetInt(m_SettingsKey, m_Muted ? 1 : 0);
    Apply();
}

void MuteToggle::Apply()
{
    if (auto* audio = GetWorld().FindService<AudioSystem>())
        audio->SetMuted(m_Muted);
    if (m_Label)
        m_Label->SetText(m_Muted ? m_OffText : m_OnText);
}
} // namespace platform
