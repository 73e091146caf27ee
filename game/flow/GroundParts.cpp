// GroundParts: trimming the ground to the level's length.
#include "game/flow/GroundParts.h"

#include "platform/object/SceneObject.h"

namespace Tandrel::Fusebolt::Player
{
void GroundParts::Init(float lastXPos)
{
    // Called with the last spawn x (length - 5), this keeps every piece up to length - 1: ground up to the
    // finish.
    const float lastShownX = lastXPos + 4.0f;
    for (const auto& piece : objectsToInit)
        if (piece)
            piece->SetActive(piece->GetTransform().Position().x <= lastShownX);
}
} // namespace Tandrel::Fusebolt::Player
