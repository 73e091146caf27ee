// StartState: the first press of the primary pointer starts the run.
#include "game/player/StartState.h"

#include "game/player/PlayerStateController.h"

#include "game/flow/LevelReport.h"

#include "platform/input/Input.h"
#include "platform/object/World.h"
#include "platform/ui/UiGroup.h"

namespace Tandrel::Runner::States
{
IPlayerState& StartState::DoState(PlayerStateController& stateController)
{
    platform::World& world = stateController.GetWorld();
    const auto* input = world.FindService<platform::Input>();
    if (!input || !input->GetMouseButtonDown(0))
        return stateController.startState;

    Template00::LevelReport::Build(world, "start", "start", "0").SendStart();
    if (stateController.totur)
        stateController.totur->SetAlpha(0.0f);
    // The character starts moving in the next frame: this one only leaves the start.
    return stateController.runningState;
}
} // namespace Tandrel::Runner::States
