// RunningState: one movement step of the character per frame.
#include "game/player/RunningState.h"

#include "game/player/PlayerInput.h"
#include "game/player/PlayerStateController.h"

namespace Tandrel::Runner::States
{
IPlayerState& RunningState::DoState(PlayerStateController& stateController)
{
    if (auto* playerInput = stateController.PlayerInput())
        playerInput->PlayerMovementByDirectionTurn();
    return stateController.runningState;
}
} // namespace Tandrel::Runner::States
