// The whole game's types: each folder's registration, in the order the folders build on each other.
#include "game/GameTypes.h"

#include "core/utilities/CoreUtilitiesTypes.h"
#include "game/dynamite/DynamiteTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/player/RunnerKitTypes.h"
#include "game/scene/SceneTypes.h"

#include "platform/runtime/Runtime.h"

namespace Tandrel
{
void RegisterGameTypes()
{
    platform::RegisterPlatformTypes();
    Core::Utilities::RegisterCoreUtilitiesTypes();
    Template00::RegisterFlowTypes();
    Fusebolt::RegisterDynamiteTypes();
    Runner::RegisterPlayerTypes();
    Runner::RegisterRunnerKitTypes();
    RegisterSceneHelperTypes();
}
} // namespace Tandrel
