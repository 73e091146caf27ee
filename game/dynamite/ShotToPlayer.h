// ShotToPlayer: a guard's gun; each Shoot fires one bullet from the muzzle at where the character is.
#pragma once

#include "platform/animation/AnimationController.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

class ShotToPlayer : public platform::Component
{
public:
    // Seconds a bullet that hits nothing lives.
    static constexpr float kBulletLifetime = 5.0f;
    // Newton seconds given to a bullet.
    static constexpr float kShotImpulse = 5.0f;

    // Takes the object tagged "Player" as the character.
    void Start() override;
    // Fires one bullet towards the character's position at this moment; it does not follow afterwards.
    // Called by the guard's aiming animation.
    void Shoot();

    template <class B> static void Reflect(B& t)
    {
        t.Field("shootVFX", &ShotToPlayer::shootVFX)
            .Field("bullet", &ShotToPlayer::bullet)
            .Field("player", &ShotToPlayer::player)
            .Field("barellEnd", &ShotToPlayer::barellEnd)
            .Field("animPersonage", &ShotToPlayer::animPersonage);
        t.Method("Shoot", &ShotToPlayer::Shoot);
    }

private:
    platform::Ref<platform::ParticleEffect> shootVFX;           // the muzzle flash
    platform::Ref<platform::SceneObject> bullet;                // template: tag "Bullet", a body, a trigger
    platform::Ref<platform::Transform> player;                  // the character
    platform::Ref<platform::Transform> barellEnd;               // the muzzle
    platform::Ref<platform::AnimationController> animPersonage; // the guard's controller (unused here)
};
