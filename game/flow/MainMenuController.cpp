// MainMenuController: the play button's group and its click.
#include "game/flow/MainMenuController.h"

#include "game/flow/Game.h"

namespace Tandrel::Template00
{
void MainMenuController::Enter(GameState)
{
    // The group reference may be unset; the state change then goes through with nothing to show.
    if (Core::Utilities::UIHidersController* play = m_PlayButtonHider.Get())
        play->Show();
}

void MainMenuController::Exit()
{
    if (Core::Utilities::UIHidersController* play = m_PlayButtonHider.Get())
        play->Hide();
}

void MainMenuController::OnPlayButtonClick()
{
    Game* game = Game::Instance();
    // SetState runs only from MainMenu, so a click arriving in another state can't restart or
    // interrupt a running game.
    if (!game || game->State() != GameState::MainMenu)
        return;
    game->SetState(GameState::Game);
}
} // namespace Tandrel::Template00
