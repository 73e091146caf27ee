// UIState: stays put and leaves the character standing; a finish contact is its only way out.
#include "game/player/UIState.h"

#include "game/player/PlayerStateController.h"

namespace Tandrel::Runner::States
{
IPlayerState& UIState::DoState(PlayerStateController& stateController)
{
    return stateController.uiState;
}
} // namespace Tandrel::Runner::States
