// LooseGameUI: the lose screen. Its restart button reports the loss and reloads the same level; no stored
// setting changes, so the replay has the same level number and the lost run's dynamite is not counted.
#pragma once

#include "platform/object/Component.h"
#include "platform/ui/SceneEvent.h"
#include "platform/ui/UiButton.h"

namespace Tandrel::Quenby::Player
{
class LooseGameUI : public platform::Component
{
public:
    // Shared by every lose screen; holds each enabled screen's OnLoose. Nothing in the game raises it.
    static platform::SceneEvent<> LooseEvent;

    // Reports "level_finish" ("luse" / "restart") and asks for the active scene again, after the frame.
    // While a scene load is already pending it does nothing, so a loss is reported once.
    void Restart();
    // The screen's entry in LooseEvent; does nothing.
    void OnLoose();

    void OnEnable() override;
    void OnDisable() override;
    // Wires the restart button.
    void Start() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("restartButton", &LooseGameUI::restartButton);
        t.Method("Restart", &LooseGameUI::Restart);
        t.Method("OnLoose", &LooseGameUI::OnLoose);
    }

private:
    platform::Ref<platform::UiButton> restartButton;

    platform::SceneEvent<>::ListenerId m_LooseListener = 0; // 0 while not in LooseEvent
};
} // namespace Tandrel::Quenby::Player
