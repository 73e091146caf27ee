// AnimatorEvent: what the character's animation events do.
#include "game/dynamite/AnimatorEvent.h"

#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/physics/RigidBody.h"

#include <fmt/format.h>

namespace Tandrel::Fusebolt
{
// Shows the stick in the hand, and at the throw swaps it for a launched copy. The other handlers
// clear the hit flag and start the inventory's final transfer.
void AnimatorEvent::GetTNT()
{
    if (dinomyteInHend)
        dinomyteInHend->SetActive(true);
}

void AnimatorEvent::ThrowTNT()
{
    // Cleared ahead of the early returns, so the flag drops even when there is no stick to throw.
    if (_animator)
        _animator->SetBool("throwDinomyte", false);
    if (!dinomyteInHend)
        return;
    dinomyteInHend->SetActive(false);
    const platform::Vector3 hand = dinomyteInHend->GetTransform().Position();
    if (!tntThrow)
        return;
    platform::SceneObject& stick = GetWorld().Instantiate(*tntThrow, hand, platform::Quaternion::Identity());
    // Aimed 5 ahead along the track, at height 2, on the centre line.
    const platform::Vector3 direction = platform::Vector3{hand.x + kThrowReach, kThrowHeight, 0.0f} - hand;
    platform::Log::Debug("Dir throw - " + VectorText(direction));
    // From a hand at (10, 1.5, 0.4) the direction is (5, 0.5, -0.4). Normalising gives each throw
    // the same impulse, and the 5 along x keeps the length from being zero.
    if (auto* body = stick.GetComponent<platform::RigidBody>())
        body->AddForce(direction.Normalized() * kThrowImpulse, platform::ForceMode::Impulse);
}

std::string AnimatorEvent::VectorText(const platform::Vector3& v)
{
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

void AnimatorEvent::HitEnd()
{
    if (_animator)
        _animator->SetBool("getHit", false);
}

void AnimatorEvent::StartBoom()
{
    if (_dynomiteManager)
        _dynomiteManager->Final();
}
} // namespace Tandrel::Fusebolt
