// IntroController: the intro screen: lets the fade overlay hide, then moves the game on to the main menu.
// The title card belongs to the launch: a level that follows another (the next one, or a restart) opens
// straight onto its start, the overlay already hidden, and the game walks through the intro as before.
#pragma once

#include "game/flow/GameStateController.h"

#include "core/utilities/UIHidersController.h"
#include "platform/object/Ref.h"

namespace Tandrel::Template00
{
class IntroController : public GameStateController
{
public:
    // On any scene but the launch's first, hides the overlay's hiders at once, as the scene wakes and so
    // before its first frame is drawn; the group itself reports nothing until the intro asks it to hide.
    void Awake() override;
    // Starts hiding the overlay with its animation.
    void Enter(GameState prevState) override;
    // Switches the overlay's object off, at once and for good.
    void Exit() override;
    // Moves the game to the main menu, whatever the current state. The scene binds it to the overlay
    // group's HidedEvent; no code calls it.
    void OnFadeHided();

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_FadeHider", &IntroController::m_FadeHider)
            .Method("OnFadeHided", &IntroController::OnFadeHided);
    }

private:
    platform::Ref<Core::Utilities::UIHidersController> m_FadeHider; // the intro's fade overlay group
};
} // namespace Tandrel::Template00
