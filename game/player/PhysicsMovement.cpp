// PhysicsMovement: finding its partners and the move request.
#include "game/player/PhysicsMovement.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

namespace Tandrel::Runner
{
void PhysicsMovement::Awake()
{
    _rigidbody = platform::Ref<platform::RigidBody>(GetComponent<platform::RigidBody>());
    _surfaceSlider = platform::Ref<SurfaceSlider>(GetComponent<SurfaceSlider>());
}

void PhysicsMovement::Move(platform::Vector3 direction, float speed)
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!_rigidbody || !_surfaceSlider || !time)
        return;
    if (useNormalizedMovementVector)
        direction = _surfaceSlider->Project(direction.Normalized());
    // A move request rather than a force or a direct write, so that the body sweeps there in the step.
    _rigidbody->MovePosition(_rigidbody->Position() + direction * (speed * time->DeltaTime()));
}
} // namespace Tandrel::Runner
