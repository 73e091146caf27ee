// IPlayerState: one state of the player's per-frame state machine.
#pragma once

namespace Tandrel::Runner
{
class PlayerStateController;

class IPlayerState
{
public:
    virtual ~IPlayerState() = default;

    // This state's work for one frame; returns the state for the next frame (itself to stay). The result is
    // one of the controller's own state objects, which live as long as the controller.
    virtual IPlayerState& DoState(PlayerStateController& stateController) = 0;
};
} // namespace Tandrel::Runner

namespace Tandrel::Runner::States
{
using Runner::IPlayerState;
} // namespace Tandrel::Runner::States
