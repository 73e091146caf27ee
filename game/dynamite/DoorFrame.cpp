// DoorFrame: clearing the frame once the door is gone.
#include "game/dynamite/DoorFrame.h"

#include "platform/object/SceneObject.h"

namespace Tandrel::Fusebolt
{
void DoorFrame::Update()
{
    if (!doorBox || doorBox->Enabled())
        return;
    for (const auto& part : parts)
        if (part)
            part->SetActive(false);
    SetEnabled(false);
}
} // namespace Tandrel::Fusebolt
