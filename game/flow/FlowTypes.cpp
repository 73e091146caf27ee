// Game-flow types by the names scene files use.
#include "game/flow/FlowTypes.h"

#include "game/flow/CustomAnalitycs.h"
#include "game/flow/Game.h"
#include "game/flow/IntroController.h"
#include "game/flow/MainMenuController.h"

#include "core/utilities/CoreUtilitiesTypes.h"
#include "platform/object/TypeRegistry.h"

namespace Tandrel::Template00
{
void RegisterFlowTypes()
{
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<Game>("Game");
    registry.Register<GameController>("GameController");
    registry.Register<CustomAnalitycs>("CustomAnalitycs");
    Core::Utilities::RegisterCoreUtilitiesTypes();
    registry.Register<IntroController>("IntroController");
    registry.Register<MainMenuController>("MainMenuController");
}
} // namespace Tandrel::Template00
