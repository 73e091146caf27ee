// FinishState: stays put; the finish animation has the character from here on.
#include "game/player/FinishState.h"

#include "game/player/PlayerStateController.h"

namespace Tandrel::Runner::States
{
IPlayerState& FinishState::DoState(PlayerStateController& stateController)
{
    return stateController.finishState;
}
} // namespace Tandrel::Runner::States
