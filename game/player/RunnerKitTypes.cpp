// Runner kit types by the names scene files use.
#include "game/player/RunnerKitTypes.h"

#include "game/player/PhysicsMovement.h"
#include "game/player/RunnerController.h"
#include "game/player/SurfaceSlider.h"

#include "platform/camera/CameraTypes.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace Tandrel::Runner
{
// Registers the physics and camera types, then the three runner kit components in the global
// registry, so a caller needs no separate call for the types these sit beside. The strings must
// match those in scene files.
void RegisterRunnerKitTypes()
{
    platform::RegisterPhysicsTypes();
    platform::RegisterCameraTypes();
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<RunnerController>("RunnerController");
    registry.Register<PhysicsMovement>("PhysicsMovement");
    registry.Register<SurfaceSlider>("SurfaceSlider");
}
} // namespace Tandrel::Runner
