// Registration of the camera component types.
#include "platform/camera/CameraTypes.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/object/TypeRegistry.h"

namespace platform
{
// Ties each camera component class to the name scene files use for it, so changing a string here
// breaks scenes that were saved with the old name.
void RegisterCameraTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<Camera>("Camera");
    registry.Register<VirtualCamera>("VirtualCamera");
    registry.Register<CameraBrain>("CameraBrain");
    registry.Register<ImpulseSource>("ImpulseSource");
}
} // namespace platform
