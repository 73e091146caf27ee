// IntroController: the intro screen: lets the fade overlay hide, then moves the game on to the main menu.
#pragma once

#include "game/flow/GameStateController.h"

#include "core/utilities/UIHidersController.h"
#include "platform/object/Ref.h"

namespace Tandrel::Template00
{
class IntroController : public GameStateController
{
public:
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
