// PlayerStateController: picking the initial state, the per-frame step and the finish contact.
#include "game/player/PlayerStateController.h"

#include "game/player/PlayerInput.h"

#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"

#include "platform/log/Log.h"
#include "platform/loop/Application.h"
#include "platform/object/World.h"
#include "platform/physics/Volume.h"
#include "platform/ui/UiGroup.h"

#include <string>

namespace Tandrel::Runner
{
namespace
{
// Drives the player through one current state object: Awake picks it from the scene's setting,
// each Update lets it work and replaces it with the state it returns, and a contact tagged Finish
// overrides it. The states are members of the controller, so a switch only moves a pointer and
// allocates nothing. They reach the partners found in Awake through the controller passed to
// DoState.
constexpr int kTargetFrameRate = 60;
} // namespace

void PlayerStateController::Awake()
{
    _playerInput = GetComponent<Runner::PlayerInput>();
    _dynomiteManager = GetComponent<Fusebolt::DynomiteColectorController>();
    _currentState = InitialState();

    if (auto* application = GetWorld().FindService<platform::Application>())
    {
        application->SetTargetFrameRate(kTargetFrameRate);
        application->SetVSyncCount(0);
    }
}

IPlayerState* PlayerStateController::InitialState()
{
    switch (playerState)
    {
    case PlayerState::Start:
        return &startState;
    case PlayerState::Running:
        return &runningState;
    case PlayerState::Finish:
        return &finishState;
    case PlayerState::UI:
        return &uiState;
    }
    // Bad scene data: say where, and leave the character standing rather than guess a state.
    platform::Log::Error("playerState " + std::to_string(static_cast<int>(playerState)) +
                             " is out of range (Start, Running, Finish or UI); no player state runs",
                         this);
    return nullptr;
}

void PlayerStateController::Update()
{
    if (!_currentState)
        return;
    // A state stays current by returning itself. The result is a reference, so only InitialState
    // can leave the pointer null.
    _currentState = &_currentState->DoState(*this);
}

void PlayerStateController::OnTriggerEnter(platform::Volume& other)
{
    if (!other.CompareTag("Finish"))
        return;
    // This also gives the machine a state when a bad scene value had left it with none.
    _currentState = &finishState;
}
} // namespace Tandrel::Runner
