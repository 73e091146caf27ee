// DynomiteColectorController: the count, the backpack display, the labels and the contact handler.
#include "game/dynamite/DynomiteColectorController.h"

namespace Tandrel::Fusebolt
{
void DynomiteColectorController::PickUpDynomite(int amount, bool /*startAdd*/)
{
    colectedDynomite += amount;
}

void DynomiteColectorController::RemuveDynomite(int amount, bool /*itsThrow*/)
{
    colectedDynomite -= amount;
    if (colectedDynomite > 0)
        return;
    colectedDynomite = 0;
    if (luseUI)
        luseUI->SetActive(true);
}

void DynomiteColectorController::Final()
{
    needTurnOffVis = true;
}

void DynomiteColectorController::DeativateVisualPickUP(int /*amount*/) {}
void DynomiteColectorController::ActivateVisualPickUP(int /*total*/) {}
void DynomiteColectorController::DeativateActiveVisualTNT() {}
void DynomiteColectorController::Start() {}

void DynomiteColectorController::Update()
{
    if (needTurnOffVis)
        TransferTick();
}

void DynomiteColectorController::OnTriggerEnter(platform::Volume& /*other*/) {}
} // namespace Tandrel::Fusebolt
