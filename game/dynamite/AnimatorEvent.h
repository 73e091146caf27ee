// AnimatorEvent: receives the character's animation events: a stick into the hand, the throw, the end of a
// hit reaction and the start of the end-of-level transfer.
#pragma once

#include "game/dynamite/DynomiteColectorController.h"

#include "platform/animation/AnimationController.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace Tandrel::Fusebolt
{
// Every operation is called by animation events of the character's clips; no code calls them.
class AnimatorEvent : public platform::Component
{
public:
    static constexpr float kThrowReach = 5.0f;    // metres ahead along the track the stick is aimed at
    static constexpr float kThrowHeight = 2.0f;   // world height of that point
    static constexpr float kThrowImpulse = 70.0f; // newton seconds

    std::vector<std::function<void(platform::Vector3)>> CallPos; // nothing invokes these

    // Shows the stick in the character's hand.
    void GetTNT();
    // Launches a copy of tntThrow from the hand towards a point 5 units ahead on the centre line, 2 high.
    void ThrowTNT();
    // Ends the hit reaction ("getHit" off).
    void HitEnd();
    // Starts the transfer of the backpack onto the vault wall.
    void StartBoom();

    template <class B> static void Reflect(B& t)
    {
        t.Field("dinomyteInHend", &AnimatorEvent::dinomyteInHend)
            .Field("_animator", &AnimatorEvent::_animator)
            .Field("tntThrow", &AnimatorEvent::tntThrow)
            .Field("_dynomiteManager", &AnimatorEvent::_dynomiteManager);
        t.Method("GetTNT", &AnimatorEvent::GetTNT)
            .Method("ThrowTNT", &AnimatorEvent::ThrowTNT)
            .Method("HitEnd", &AnimatorEvent::HitEnd)
            .Method("StartBoom", &AnimatorEvent::StartBoom);
    }

    // A direction as the throw's log line writes it: "(x, y, z)" with 2 decimals.
    static std::string VectorText(const platform::Vector3& v);

private:
    platform::Ref<platform::SceneObject> dinomyteInHend;        // the stick in the hand, shown during a throw
    platform::Ref<platform::AnimationController> _animator;     // the character's controller
    platform::Ref<platform::SceneObject> tntThrow;              // template: the thrown stick (tag "TNT")
    platform::Ref<DynomiteColectorController> _dynomiteManager; // the character's inventory
};
} // namespace Tandrel::Fusebolt
