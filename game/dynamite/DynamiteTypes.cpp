// Dynamite types by the names scene files use.
#include "game/dynamite/DynamiteTypes.h"

#include "game/dynamite/AnimatorEvent.h"
#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"
#include "game/dynamite/PickUpText.h"
#include "game/flow/FlowTypes.h"

#include "platform/object/TypeRegistry.h"
#include "platform/runtime/Runtime.h"

namespace Tandrel::Fusebolt
{
void RegisterDynamiteTypes()
{
    platform::RegisterPlatformTypes();
    Template00::RegisterFlowTypes();
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<DynomiteColectorController>("DynomiteColectorController");
    registry.Register<PickUpText>("PickUpText");
    registry.Register<AnimatorEvent>("AnimatorEvent");
    registry.Register<FinalBadaBoom>("FinalBadaBoom");
}
} // namespace Tandrel::Fusebolt
