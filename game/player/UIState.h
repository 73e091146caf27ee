// UIState: a state no game code enters; a scene may start in it, and only a finish contact leaves it.
#pragma once

#include "game/player/IPlayerState.h"

namespace Tandrel::Runner::States
{
class UIState final : public IPlayerState
{
public:
    IPlayerState& DoState(PlayerStateController& stateController) override;
};
} // namespace Tandrel::Runner::States
