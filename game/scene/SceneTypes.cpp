// Scene helpers' types by the names scene files use.
#include "game/scene/SceneTypes.h"

#include "game/scene/DistanseFader.h"
#include "game/scene/DynamicOclusion.h"
#include "game/scene/FPSMonitor.h"
#include "game/scene/MovementCamera.h"

#include "platform/camera/CameraTypes.h"
#include "platform/object/TypeRegistry.h"
#include "platform/render/RenderTypes.h"

namespace Tandrel
{
// Registers the camera and render types first, then the four scene helper components, all under
// fixed names in the global registry.
void RegisterSceneHelperTypes()
{
    platform::RegisterCameraTypes();
    platform::RegisterRenderTypes();
    auto& registry = platform::TypeRegistry::Global();
    // Scene files refer to these strings, so renaming one breaks the scenes that use it, even if
    // the class keeps its name.
    registry.Register<DistanseFader>("DistanseFader");
    registry.Register<DynamicOclusion>("DynamicOclusion");
    registry.Register<MovementCamera>("MovementCamera");
    registry.Register<Utils::FPSMonitor>("FPSMonitor");
}
} // namespace Tandrel
