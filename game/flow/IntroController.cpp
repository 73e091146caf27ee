// IntroController: the fade and the hand-over to the main menu.
#include "game/flow/IntroController.h"

#include "game/flow/Game.h"

#include "platform/object/SceneObject.h"

namespace Tandrel::Template00
{
void IntroController::Enter(GameState)
{
    if (Core::Utilities::UIHidersController* fade = m_FadeHider.Get())
        fade->Hide();
}

void IntroController::Exit()
{
    if (Core::Utilities::UIHidersController* fade = m_FadeHider.Get())
        fade->Object().SetActive(false);
}

void IntroController::OnFadeHided()
{
    if (Game* game = Game::Instance())
        game->SetState(GameState::MainMenu);
}
} // namespace Tandrel::Template00
