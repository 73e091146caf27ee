// DectructibleObstacle: the touch of a thrown stick and the explosion.
#include "game/dynamite/DectructibleObstacle.h"

#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/physics/Volume.h"

namespace Tandrel::Fusebolt
{
void DectructibleObstacle::OnTriggerEnter(platform::Volume& other)
{
    if (!other.Object().CompareTag("TNT"))
        return;
    // Out of play before anything else, so the same stick cannot touch the door twice.
    other.Object().SetActive(false);
    GetWorld().Destroy(other);
    platform::Log::Debug("TNT COLIDE DOR");
    if (shakeSourse)
        shakeSourse->GenerateImpulse();
    ThrowTNT();
}

void DectructibleObstacle::ThrowTNT()
{
    if (explosionVFX && dorColideBox)
        GetWorld().Instantiate(*explosionVFX, dorColideBox->GetTransform().Position(),
                               platform::Quaternion::Identity());
    if (Bomb)
        Bomb->Explode(0.0f);
    DestroyedTNT();
}

void DectructibleObstacle::DestroyedTNT()
{
    for (auto* box : {dorColideBox.Get(), dorTrigerLuseBox.Get(), dorTrigColideBox.Get()})
        if (box)
            box->SetEnabled(false);
}
} // namespace Tandrel::Fusebolt
