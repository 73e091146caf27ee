// Player types by the names scene files use.
#include "game/player/PlayerTypes.h"

#include "game/player/DoorSign.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerStateController.h"

#include "game/dynamite/DynamiteTypes.h"

#include "platform/object/TypeRegistry.h"

namespace Tandrel::Runner
{
// Binds the player components and the door sign to their scene names, then calls the dynamite
// registration, so one call covers both groups. A renamed string would no longer match scenes that
// use the old one.
void RegisterPlayerTypes()
{
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<PlayerStateController>("PlayerStateController");
    registry.Register<PlayerInput>("PlayerInput");
    registry.Register<Fusebolt::Player::DoorSign>("DoorSign");
    Fusebolt::RegisterDynamiteTypes();
}
} // namespace Tandrel::Runner
