// PlayerStateController: the player's per-frame state machine (waiting for the first press, running,
// finished, UI) on the player object.
#pragma once

#include "game/player/FinishState.h"
#include "game/player/IPlayerState.h"
#include "game/player/PlayerState.h"
#include "game/player/RunningState.h"
#include "game/player/StartState.h"
#include "game/player/UIState.h"

#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiGroup.h"

namespace Tandrel::Runner
{
class PlayerInput;

// Lives on the player object beside a PlayerInput (the running state steps it) and the dynamite inventory.
// Independent of the game's own state machine: the run begins on the first press, whatever screen shows.
class PlayerStateController final : public platform::Component
{
public:
    PlayerState playerState = PlayerState::Start; // the state the scene starts in

private:
    IPlayerState* _currentState = nullptr; // one of the four state objects below; null runs nothing
    platform::Ref<Runner::PlayerInput> _playerInput;
    platform::Ref<Fusebolt::DynomiteColectorController> _dynomiteManager;
    platform::Ref<Fusebolt::FinalBadaBoom> finalBoom; // only handed out through Final()

public:
    // One of each, made with the controller and living as long as it.
    States::StartState startState;
    States::RunningState runningState;
    States::FinishState finishState;
    States::UIState uiState;
    platform::Ref<platform::UiGroup> totur; // the tutorial overlay, hidden by the first press

    // The PlayerInput and the inventory on the same object, as found when the controller was created.
    Runner::PlayerInput* PlayerInput() const { return _playerInput.Get(); }
    Fusebolt::DynomiteColectorController* DynomiteManager() const { return _dynomiteManager.Get(); }
    Fusebolt::FinalBadaBoom* Final() const { return finalBoom.Get(); }

    // The state that runs in the next frame; null when the scene asked for a state that does not exist.
    const IPlayerState* CurrentState() const { return _currentState; }

    // Finds the partners, picks the initial state and sets the application's frame rate.
    void Awake() override;
    // Lets the current state work and name the next one.
    void Update() override;
    // A "Finish" contact ends the run from any state.
    void OnTriggerEnter(platform::Volume& other) override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("playerState", &PlayerStateController::playerState)
            .Field("finalBoom", &PlayerStateController::finalBoom)
            .Field("totur", &PlayerStateController::totur);
    }

private:
    IPlayerState* InitialState();
};
} // namespace Tandrel::Runner
