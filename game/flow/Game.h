// Game: the singleton that holds the current GameState and tells each state's controller when it is
// entered and left.
#pragma once

#include "game/flow/GameStateController.h"

#include "core/containers/SerializableDictionary.h"
#include "platform/loop/Routine.h"

namespace Tandrel::Template00
{
class PairGameStateGameStateController
    : public Core::Containers::Pair<GameState, platform::Ref<GameStateController>>
{
};

class DictionaryGameStateGameStateController
    : public Core::Containers::SerializableDictionary<GameState, platform::Ref<GameStateController>,
                                                      PairGameStateGameStateController>
{
};

class Game : public platform::Component
{
public:
    // The most recently constructed Game becomes the instance.
    Game();

    // The instance; none once its object has been destroyed. Never searches for or creates a Game.
    static Game* Instance() { return s_Instance.Get(); }
    GameState State() const { return m_State; }
    // The controller for the current state, or null when the table has none.
    GameStateController* StateController() const;

    // Exit of the old controller, then the change, then Enter of the new one; a change to the current
    // state does nothing.
    void SetState(GameState gameState);

    void Start() override;

    template <class B> static void Reflect(B& t) { t.Field("m_Controllers", &Game::m_Controllers); }

private:
    platform::Routine StartRoutine();

    DictionaryGameStateGameStateController m_Controllers;
    static platform::Ref<Game> s_Instance;
    GameState m_State = GameState::None;
};
} // namespace Tandrel::Template00
