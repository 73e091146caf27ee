// MainMenuController: the main menu: shows the play button while the menu is current and starts the game
// when it is clicked.
#pragma once

#include "game/flow/GameStateController.h"

#include "core/utilities/UIHidersController.h"
#include "platform/object/Ref.h"

namespace Tandrel::Template00
{
class MainMenuController : public GameStateController
{
public:
    // Shows the play button group.
    void Enter(GameState prevState) override;
    // Hides the play button group.
    void Exit() override;
    // Moves the game to Game while the main menu is current; later clicks (say, while the button is still
    // animating out) do nothing. The scene binds it to the play button's click; no code calls it.
    void OnPlayButtonClick();

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_PlayButtonHider", &MainMenuController::m_PlayButtonHider)
            .Method("OnPlayButtonClick", &MainMenuController::OnPlayButtonClick);
    }

private:
    platform::Ref<Core::Utilities::UIHidersController> m_PlayButtonHider; // the group holding the play button
};
} // namespace Tandrel::Template00
