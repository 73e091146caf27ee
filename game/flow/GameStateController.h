// GameStateController: base of the per-state controllers that the game state machine tells about its changes.
#pragma once

#include "game/flow/GameState.h"

#include "platform/object/Component.h"

namespace Tandrel::Template00
{
class GameStateController : public platform::Component
{
public:
    // The controller's state has just become current; prevState was current before.
    virtual void Enter(GameState prevState) = 0;
    // The controller's state is about to stop being current.
    virtual void Exit() = 0;
};

// The controller of the Game state: playing needs no screen work.
class GameController : public GameStateController
{
public:
    void Enter(GameState) override {}
    void Exit() override {}
};
} // namespace Tandrel::Template00
