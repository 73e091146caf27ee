// RegisterPhysicsTypes: the physics components under the names scene files use.
#include "platform/physics/PhysicsTypes.h"

#include "platform/object/TypeRegistry.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereVolume.h"

namespace platform
{
void RegisterPhysicsTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<BoxVolume>("BoxVolume");
    registry.Register<SphereVolume>("SphereVolume");
    registry.Register<RigidBody>("RigidBody");
}
} // namespace platform
