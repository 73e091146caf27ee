// ShotToPlayer: finding the character and firing.
#include "game/dynamite/ShotToPlayer.h"

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/physics/RigidBody.h"

void ShotToPlayer::Start()
{
    if (auto* found = GetWorld().FindWithTag("Player"))
        player = platform::Ref<platform::Transform>(found->GetTransform());
}

void ShotToPlayer::Shoot()
{
    if (!bullet || !barellEnd || !player)
        return;
    const platform::Vector3 muzzle = barellEnd->Position();
    const platform::Vector3 fromPlayer = muzzle - player->Position();
    platform::SceneObject& shot = GetWorld().Instantiate(*bullet, muzzle, bullet->GetTransform().Rotation());
    if (shootVFX)
        shootVFX->Play();
    // A character standing on the muzzle gives no direction: the bullet is left to its own physics.
    auto* body = shot.GetComponent<platform::RigidBody>();
    if (body && fromPlayer.SqrMagnitude() > 0.0f)
        body->AddForce(fromPlayer.Normalized() * -kShotImpulse, platform::ForceMode::Impulse);
    GetWorld().Destroy(shot, kBulletLifetime);
}
