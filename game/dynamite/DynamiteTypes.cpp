// Dynamite types by the names scene files use.
#include "game/dynamite/DynamiteTypes.h"

#include "game/dynamite/AnimationBoom.h"
#include "game/dynamite/AnimatorEvent.h"
#include "game/dynamite/ClaymorTrap.h"
#include "game/dynamite/DectructibleObstacle.h"
#include "game/dynamite/DoorFrame.h"
#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"
#include "game/dynamite/FinaleShow.h"
#include "game/dynamite/FinishGate.h"
#include "game/dynamite/GateOperation.h"
#include "game/dynamite/GateSign.h"
#include "game/dynamite/LoseReason.h"
#include "game/dynamite/PickUpText.h"
#include "game/dynamite/RandomeAnimValua.h"
#include "game/dynamite/ShotToPlayer.h"
#include "game/dynamite/TriggerToShoot.h"
#include "game/dynamite/WinMultiplier.h"
#include "game/flow/FlowTypes.h"

#include "platform/object/TypeRegistry.h"
#include "platform/runtime/Runtime.h"

namespace Tandrel::Fusebolt
{
// Enters this folder's component types in the global type registry, each under the text name that
// scene content uses for it. The platform and flow types go in first, so this function can also be
// called alone, without RegisterGameTypes. A component added to the folder needs its own line here
// before a scene can name it.
void RegisterDynamiteTypes()
{
    platform::RegisterPlatformTypes();
    Template00::RegisterFlowTypes();
    auto& registry = platform::TypeRegistry::Global();
    // The string is the lookup key, odd spelling included: changing it here alone would leave
    // existing scene files naming a type that is not registered.
    registry.Register<DynomiteColectorController>("DynomiteColectorController");
    registry.Register<PickUpText>("PickUpText");
    // The key leaves out the C++ namespace, here Quenby, so names must be unique across all
    // folders.
    registry.Register<Quenby::GateOperation>("GateOperation");
    registry.Register<GateSign>("GateSign");
    registry.Register<ClaymorTrap>("ClaymorTrap");
    registry.Register<TriggerToShoot>("TriggerToShoot");
    registry.Register<ShotToPlayer>("ShotToPlayer");
    registry.Register<AnimatorEvent>("AnimatorEvent");
    registry.Register<DectructibleObstacle>("DectructibleObstacle");
    registry.Register<DoorFrame>("DoorFrame");
    registry.Register<FinishGate>("FinishGate");
    registry.Register<FinalBadaBoom>("FinalBadaBoom");
    registry.Register<AnimationBoom>("AnimationBoom");
    registry.Register<FinaleShow>("FinaleShow");
    registry.Register<WinMultiplier>("WinMultiplier");
    registry.Register<LoseReason>("LoseReason");
    registry.Register<RandomeAnimValua>("RandomeAnimValua");
}
} // namespace Tandrel::Fusebolt
