// Game-flow types by the names scene files use.
#include "game/flow/FlowTypes.h"

#include "game/flow/CustomAnalitycs.h"
#include "game/flow/Game.h"
#include "game/flow/GroundParts.h"
#include "game/flow/HideUI.h"
#include "game/flow/IntroController.h"
#include "game/flow/LevelInitialiser.h"
#include "game/flow/LooseGameUI.h"
#include "game/flow/MainMenuController.h"
#include "game/flow/ObjectSpawner.h"
#include "game/flow/SpawnableObjects.h"
#include "game/flow/UIController.h"
#include "game/flow/WinTally.h"
#include "game/flow/WinUI.h"

#include "core/utilities/CoreUtilitiesTypes.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/object/TypeRegistry.h"
#include "platform/ui/UiTypes.h"

namespace Tandrel::Template00
{
// Fills the global type registry with the game flow's components, each under the string that scene
// files use. Core utilities, UI and animation types come in through their own registration
// functions, called in the same pass. It has to run before a scene naming these types is loaded.
void RegisterFlowTypes()
{
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<Game>("Game");
    // Its Enter and Exit do nothing, but a scene still needs the name to put one in Game's
    // controller table.
    registry.Register<GameController>("GameController");
    registry.Register<CustomAnalitycs>("CustomAnalitycs");
    Core::Utilities::RegisterCoreUtilitiesTypes();
    registry.Register<IntroController>("IntroController");
    registry.Register<MainMenuController>("MainMenuController");
    platform::RegisterUiTypes();
    platform::RegisterAnimationTypes();
    // Names leave out the namespace: moving the class keeps scenes working, while changing the
    // string breaks those that use it.
    registry.Register<Fusebolt::WinUI>("WinUI");
    registry.Register<Fusebolt::WinTally>("WinTally");
    registry.Register<Quenby::Player::LooseGameUI>("LooseGameUI");
    registry.Register<UIController>("UIController");
    registry.Register<HideUI>("HideUI");
    registry.Register<Fusebolt::Player::LevelInitialiser>("LevelInitialiser");
    registry.Register<Fusebolt::Player::GroundParts>("GroundParts");
    registry.Register<Orvalis::Level::ObjectSpawner>("ObjectSpawner");
    registry.Register<SpawnableObjects>("SpawnableObjects");
}
} // namespace Tandrel::Template00
