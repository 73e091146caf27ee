// TriggerToShoot: a guard aims at the character while it is within the guard's range, turning to face it.
#pragma once

#include "platform/animation/AnimationController.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace platform
{
class Volume;
}

// Sits on the guard's object, whose trigger volume is the guard's range. Only the object tagged "Player"
// counts; anything else touching the range is ignored.
class TriggerToShoot : public platform::Component
{
public:
    // Takes the object tagged "Player" as the character.
    void Start() override;
    // Starts "AimPistol".
    void OnTriggerEnter(platform::Volume& other) override;
    // Turns the model about the vertical axis to face the character, every physics step.
    void OnTriggerStay(platform::Volume& other) override;
    // Back to "IdlePistol", keeping the last rotation.
    void OnTriggerExit(platform::Volume& other) override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("mashRoot", &TriggerToShoot::mashRoot)
            .Field("animPersonage", &TriggerToShoot::animPersonage)
            .Field("player", &TriggerToShoot::player);
    }

private:
    static bool IsPlayer(const platform::Volume& other);

    platform::Ref<platform::Transform> mashRoot;                // the part of the guard that turns
    platform::Ref<platform::AnimationController> animPersonage; // with the states "AimPistol", "IdlePistol"
    platform::Ref<platform::Transform> player;                  // the character
};
