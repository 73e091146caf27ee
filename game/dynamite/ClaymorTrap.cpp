// ClaymorTrap: the explosion.
#include "game/dynamite/ClaymorTrap.h"

#include "platform/math/Quaternion.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

// Blows up the mine in three independent steps, each skipped when its reference is unset, so a
// mine without an effect still vanishes and disarms.
void ClaymorTrap::BangBang()
{
    if (bangVFX)
        GetWorld().Instantiate(*bangVFX, GetTransform().Position(), platform::Quaternion::Identity());
    if (mineModel)
        mineModel->SetActive(false);
    if (trigerCollider)
        trigerCollider->SetEnabled(false);
}
