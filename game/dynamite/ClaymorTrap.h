// ClaymorTrap: a mine on the track that blows up once when the character runs over it.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/physics/BoxVolume.h"

class ClaymorTrap : public platform::Component
{
public:
    // The explosion: an effect at the mine, the model gone, the trigger off so it cannot go off again.
    // Called by the character's inventory after it has taken the mine's toll.
    void BangBang();

    template <class B> static void Reflect(B& t)
    {
        t.Field("bangVFX", &ClaymorTrap::bangVFX)
            .Field("mineModel", &ClaymorTrap::mineModel)
            .Field("trigerCollider", &ClaymorTrap::trigerCollider);
        t.Method("BangBang", &ClaymorTrap::BangBang);
    }

private:
    platform::Ref<platform::SceneObject> bangVFX;      // template: the explosion effect
    platform::Ref<platform::SceneObject> mineModel;    // the visible mine
    platform::Ref<platform::BoxVolume> trigerCollider; // the mine's trigger volume
};
