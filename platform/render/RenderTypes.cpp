// Registration of the render types.
#include "platform/render/RenderTypes.h"

#include "platform/object/TypeRegistry.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshRenderer.h"

namespace platform
{
// Adds three types to the process-wide registry under the names files use. MaterialAsset goes in
// as "Material", so its file name differs from its class name.
void RegisterRenderTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<MaterialAsset>("Material");
    registry.Register<Atmosphere>("Atmosphere");
}
} // namespace platform
