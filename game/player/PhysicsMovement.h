// PhysicsMovement: moves its object's rigid body by a direction and a speed, optionally along the surface
// it stands on.
#pragma once

#include "game/player/SurfaceSlider.h"

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/physics/RigidBody.h"

namespace Tandrel::Runner
{
// The object must also carry a RigidBody and a SurfaceSlider; without them Move does nothing.
class PhysicsMovement : public platform::Component
{
public:
    // Asks the body to move, at the next physics step, by direction * speed * the current delta time (the
    // step's length inside a physics step, the frame's otherwise). With useNormalizedMovementVector the
    // direction is first made unit length and projected onto the surface last hit.
    void Move(platform::Vector3 direction, float speed);

    void Awake() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("useNormalizedMovementVector", &PhysicsMovement::useNormalizedMovementVector);
    }

private:
    bool useNormalizedMovementVector = false;
    platform::Ref<platform::RigidBody> _rigidbody;
    platform::Ref<SurfaceSlider> _surfaceSlider;
};
} // namespace Tandrel::Runner
