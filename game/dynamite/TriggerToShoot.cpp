// TriggerToShoot: aiming and turning.
#include "game/dynamite/TriggerToShoot.h"

#include "platform/math/Quaternion.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/physics/Volume.h"

// Drives the guard from its volume's events: entering starts the aim, staying turns the model,
// leaving restores the idle state. The events test the tag of whatever touched the range, but the
// turn uses the transform looked up here. When the lookup finds nothing, a player set in the scene
// stays in use.
void TriggerToShoot::Start()
{
    if (auto* found = GetWorld().FindWithTag("Player"))
        player = platform::Ref<platform::Transform>(found->GetTransform());
}

bool TriggerToShoot::IsPlayer(const platform::Volume& other)
{
    return other.Object().CompareTag("Player");
}

void TriggerToShoot::OnTriggerEnter(platform::Volume& other)
{
    if (!IsPlayer(other))
        return;
    if (animPersonage)
        animPersonage->Play("AimPistol");
}

void TriggerToShoot::OnTriggerStay(platform::Volume& other)
{
    if (!IsPlayer(other) || !mashRoot || !player)
        return;
    const platform::Vector3 from = mashRoot->Position();
    const platform::Vector3 to = player->Position();
    // Dropping the height difference keeps the guard upright: from (0, 0, 0) to (3, 2, 4) it faces
    // along (3, 0, 4).
    const platform::Vector3 flat{to.x - from.x, 0.0f, to.z - from.z};
    // Straight above or below there is no direction to face: keep the last one.
    if (flat.SqrMagnitude() == 0.0f)
        return;
    mashRoot->SetRotation(platform::Quaternion::LookRotation(flat, platform::Vector3::Up()));
}

void TriggerToShoot::OnTriggerExit(platform::Volume& other)
{
    if (!IsPlayer(other))
        return;
    if (animPersonage)
        animPersonage->Play("IdlePistol");
}
