// A state controller that records what the state machine tells it, for the flow tests' scenes.
#pragma once

#include "game/flow/Game.h"

#include <string>
#include <vector>

namespace fusebolt_test
{
using Tandrel::Template00::Game;
using Tandrel::Template00::GameState;
using Tandrel::Template00::GameStateController;

inline std::vector<std::string> g_Calls;

// Records what the state machine tells it; optionally moves the game on from its Enter.
class RecordingController : public GameStateController
{
public:
    std::string label;
    GameState enterLeadsTo = GameState::None;

    template <class B> static void Reflect(B& t)
    {
        t.Field("label", &RecordingController::label)
            .Field("enterLeadsTo", &RecordingController::enterLeadsTo);
    }

    void Enter(GameState prevState) override
    {
        g_Calls.push_back(label + ".Enter(" + std::to_string(static_cast<int>(prevState)) +
                          ") state=" + std::to_string(static_cast<int>(Game::Instance()->State())));
        if (enterLeadsTo != GameState::None)
            Game::Instance()->SetState(enterLeadsTo);
    }
    void Exit() override { g_Calls.push_back(label + ".Exit"); }
};

} // namespace fusebolt_test
