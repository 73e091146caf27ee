// SurfaceSlider: remembers the normal of the surface its object last hit and projects directions onto it.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Tandrel::Runner
{
class SurfaceSlider : public platform::Component
{
public:
    // forward - normal * (forward . normal), with the normal as it was reported (not normalised). Before
    // the first collision the normal is zero and forward comes back unchanged.
    platform::Vector3 Project(platform::Vector3 forward) const;
    platform::Vector3 Normal() const { return _normal; }

    // Keeps the first contact's normal of every collision that begins; nothing clears it.
    void OnCollisionEnter(const platform::Collision& collision) override;
    // Developer overlay, where a front-end shows one: the normal (white, three units long) and the
    // projected forward direction (red).
    void LateUpdate() override;

private:
    platform::Vector3 _normal; // of the last surface hit; zero until the first collision
};
} // namespace Tandrel::Runner
