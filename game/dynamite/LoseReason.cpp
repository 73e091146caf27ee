// LoseReason: why the run was lost.
#include "game/dynamite/LoseReason.h"

#include "platform/object/SceneObject.h"

namespace Tandrel::Fusebolt
{
// Picks the line from the count read as the screen is enabled: 3 sticks left give the door line, 0
// the out-of-dynamite one.
std::string LoseReason::ReasonText(int dynamiteLeft)
{
    return dynamiteLeft > 0 ? kDoorNeedsMore : kOutOfDynamite;
}

void LoseReason::OnEnable()
{
    if (inventory && reasonText)
        reasonText->SetText(ReasonText(inventory->DynomiteAmount()));
    if (hud)
        hud->SetActive(false);
}
} // namespace Tandrel::Fusebolt
