// MuteToggle: the HUD's sound button. It mutes and unmutes the audio system and remembers the choice in
// the stored settings under a key of its own, so the next launch starts the way the player left it.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"

#include <string>

namespace platform
{
class MuteToggle final : public Component
{
public:
    // Flips the sound, stores the choice and shows it.
    void Toggle();
    bool IsMuted() const { return m_Muted; }
    // What the scene file sets; change them before the object wakes.
    void SetButton(UiButton* button) { m_Button = Ref<UiButton>(button); }
    void SetLabel(TextLabel* label) { m_Label = Ref<TextLabel>(label); }
    void SetSettingsKey(std::string key) { m_SettingsKey = std::move(key); }

    // Reads the stored choice, applies it and listens to the button.
    void Awake() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("button", &MuteToggle::m_Button);
        t.Field("label", &MuteToggle::m_Label);
        t.Field("settingsKey", &MuteToggle::m_SettingsKey);
        t.Field("onText", &MuteToggle::m_OnText);
        t.Field("offText", &MuteToggle::m_OffText);
        t.Method("Toggle", &MuteToggle::Toggle);
    }

private:
    void Apply();

    Ref<UiButton> m_Button;                   // clicks toggle; none: only Toggle calls do
    Ref<TextLabel> m_Label;                   // shows onText or offText; may be none
    std::string m_SettingsKey = "SoundMuted"; // stored 1 while muted; absent or 0: sound on
    std::string m_OnText = "SOUND ON";
    std::string m_OffText = "SOUND OFF";
    bool m_Muted = false;
};
} // namespace platform
