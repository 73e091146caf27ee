// Game-flow types by the names scene files use.
#include "game/flow/FlowTypes.h"

#include "game/flow/CustomAnalitycs.h"
#include "game/flow/Game.h"

#include "platform/object/TypeRegistry.h"

namespace Tandrel::Template00
{
void RegisterFlowTypes()
{
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<Game>("Game");
    registry.Register<GameController>("GameController");
    registry.Register<CustomAnalitycs>("CustomAnalitycs");
}
} // namespace Tandrel::Template00
