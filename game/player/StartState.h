// StartState: the player waits for the first press, then reports the level start and hides the tutorial.
#pragma once

#include "game/player/IPlayerState.h"

namespace Tandrel::Runner::States
{
class StartState final : public IPlayerState
{
public:
    IPlayerState& DoState(PlayerStateController& stateController) override;
};
} // namespace Tandrel::Runner::States
