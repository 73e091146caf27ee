// DynomiteColectorController: the end-of-level transfer of the backpack's bundles onto the vault wall, one
// per tick, then the hand-over to the finale.
#include "game/dynamite/DynomiteColectorController.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

namespace Tandrel::Fusebolt
{
namespace
{
constexpr float kTransferTick = 0.05f; // seconds between ticks, at least
} // namespace

void DynomiteColectorController::TransferTick()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    delay += time ? time->DeltaTime() : 0.0f;
    if (delay < kTransferTick)
        return;
    // The time beyond the tick is dropped, so there is at most one tick a frame.
    delay = 0.0f;

    if (haveActiveTNT)
    {
        DeativateActiveVisualTNT();
        ActivateWallTNT();
        return;
    }
    // Nothing stops the ticks: the finale is fed the count at every one until the scene is replaced.
    if (finalBoom)
        finalBoom->FinalBoom(colectedDynomite);
}

void DynomiteColectorController::ActivateWallTNT()
{
    for (auto& stick : wallMeshTNT)
    {
        if (!stick || stick->Enabled())
            continue;
        stick->SetEnabled(true);
        return;
    }
}

void DynomiteColectorController::DeactivateWallTNT()
{
    for (auto& stick : wallMeshTNT)
        if (stick)
            stick->SetEnabled(false);
}
} // namespace Tandrel::Fusebolt
