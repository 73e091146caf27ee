// FinishState: the finish: the finish animation carries the character, so no code moves it.
#pragma once

#include "game/player/IPlayerState.h"

namespace Tandrel::Runner::States
{
class FinishState final : public IPlayerState
{
public:
    IPlayerState& DoState(PlayerStateController& stateController) override;
};
} // namespace Tandrel::Runner::States
