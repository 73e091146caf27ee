// Game: the start routine and state changes.
#include "game/flow/Game.h"

namespace Tandrel::Template00
{
// A Ref rather than a raw pointer: nothing clears the instance when its object goes, so a caller after a
// scene change must see none instead of a dangling object.
platform::Ref<Game> Game::s_Instance;

Game::Game()
{
    s_Instance = platform::Ref<Game>(this);
}

GameStateController* Game::StateController() const
{
    platform::Ref<GameStateController> controller;
    m_Controllers.TryGetValue(m_State, controller);
    return controller.Get();
}

void Game::SetState(GameState gameState)
{
    GameState prev = m_State;
    if (gameState == prev)
        return;
    if (GameStateController* old = StateController())
        old->Exit();
    m_State = gameState;
    if (GameStateController* next = StateController())
        next->Enter(prev);
}

void Game::Start()
{
    platform::StartRoutine(*this, StartRoutine());
}

platform::Routine Game::StartRoutine()
{
    co_await platform::WaitSeconds(0.1f);
    SetState(GameState::Intro);
}
} // namespace Tandrel::Template00
