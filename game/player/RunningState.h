// RunningState: the character runs and steers, one movement step per frame.
#pragma once

#include "game/player/IPlayerState.h"

namespace Tandrel::Runner::States
{
class RunningState final : public IPlayerState
{
public:
    IPlayerState& DoState(PlayerStateController& stateController) override;
};
} // namespace Tandrel::Runner::States
