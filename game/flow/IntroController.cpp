// IntroController: the fade and the hand-over to the main menu.
#include "game/flow/IntroController.h"

#include "game/flow/Game.h"

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/scene/Scenes.h"

namespace Tandrel::Template00
{
void IntroController::Awake()
{
    auto* scenes = GetWorld().FindService<platform::Scenes>();
    Core::Utilities::UIHidersController* fade = m_FadeHider.Get();
    if (!scenes || scenes->LoadCount() <= 1 || !fade)
        return;
    // The hiders one by one, not the group: the group's HidedEvent moves the game to the main menu, and
    // that stays the intro's to raise.
    for (Core::Utilities::UIHider* hider : fade->Object().GetComponents<Core::Utilities::UIHider>())
        if (hider != fade && hider->Enabled())
            hider->HideInstantly();
}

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
