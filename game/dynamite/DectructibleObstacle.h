// DectructibleObstacle: a door on the track that a thrown stick (tag "TNT") blows open.
#pragma once

#include "platform/camera/ImpulseSource.h"
#include "platform/effects/Bomb.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/physics/BoxVolume.h"

namespace platform
{
class Volume;
}

namespace Tandrel::Fusebolt
{
// Closed (three volumes on) until the first thrown stick touches the door's own volume; then it explodes and
// switches all three off in that same step, so the character runs through.
class DectructibleObstacle : public platform::Component
{
public:
    platform::Ref<platform::Bomb> Bomb; // breaks the door's breakable model

    // A thrown stick is taken out of play at once (hidden, its trigger removed) and the door explodes.
    void OnTriggerEnter(platform::Volume& other) override;
    // The explosion: effect at the door, the bomb, then DestroyedTNT.
    void ThrowTNT();
    // Switches off the door's own volume, its lose zone and its throw zone.
    void DestroyedTNT();

    template <class B> static void Reflect(B& t)
    {
        t.Field("dorColideBox", &DectructibleObstacle::dorColideBox)
            .Field("dorTrigColideBox", &DectructibleObstacle::dorTrigColideBox)
            .Field("dorTrigerLuseBox", &DectructibleObstacle::dorTrigerLuseBox)
            .Field("Bomb", &DectructibleObstacle::Bomb)
            .Field("explosionVFX", &DectructibleObstacle::explosionVFX)
            .Field("shakeSourse", &DectructibleObstacle::shakeSourse);
        t.Method("ThrowTNT", &DectructibleObstacle::ThrowTNT)
            .Method("DestroyedTNT", &DectructibleObstacle::DestroyedTNT);
    }

private:
    platform::Ref<platform::BoxVolume> dorColideBox;     // the door's own volume; the explosion starts here
    platform::Ref<platform::BoxVolume> dorTrigColideBox; // the throw zone ("Obstacle")
    platform::Ref<platform::BoxVolume> dorTrigerLuseBox; // the lose zone ("LuseObstacle")
    platform::Ref<platform::SceneObject> explosionVFX;   // template: the explosion effect
    platform::Ref<platform::ImpulseSource> shakeSourse;  // the camera shake of the explosion
};
} // namespace Tandrel::Fusebolt
