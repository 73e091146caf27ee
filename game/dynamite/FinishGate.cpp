// FinishGate: clearing the gate once the runner is through.
#include "game/dynamite/FinishGate.h"

#include "platform/object/SceneObject.h"
#include "platform/physics/Volume.h"

namespace Tandrel::Fusebolt
{
void FinishGate::OnTriggerEnter(platform::Volume& other)
{
    if (!other.Object().CompareTag("Player"))
        return;
    for (const auto& part : parts)
        if (part)
            part->SetActive(false);
}
} // namespace Tandrel::Fusebolt
