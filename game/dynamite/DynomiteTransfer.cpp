// DynomiteColectorController: the end-of-level transfer of the backpack's bundles onto the vault wall.
#include "game/dynamite/DynomiteColectorController.h"

namespace Tandrel::Fusebolt
{
void DynomiteColectorController::TransferTick() {}

void DynomiteColectorController::ActivateWallTNT() {}

void DynomiteColectorController::DeactivateWallTNT() {}
} // namespace Tandrel::Fusebolt
