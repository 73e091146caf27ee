// SceneLook: what a player can see of a level, gathered once per scene: the player, the counter, the end
// screens and the things on the track, each already sorted into what it is and holding the trigger volumes
// that give its width, so nothing needs to be looked up by type again while the level runs. Everything is
// held by Ref, so a thing that goes reads as none.
#pragma once

#include "platform/object/World.h"

#include <vector>

namespace platform
{
class UiButton;
class UiRect;
class Volume;
} // namespace platform

namespace Tandrel::Fusebolt
{
class DynomiteColectorController;
class FinalBadaBoom;
class WinUI;
} // namespace Tandrel::Fusebolt
namespace Tandrel::Quenby
{
class GateOperation;
}
namespace Tandrel::Quenby::Player
{
class LooseGameUI;
}
namespace Tandrel::Runner
{
class PlayerInput;
class PlayerStateController;
} // namespace Tandrel::Runner

namespace fusebolt_sim
{
enum class ThingKind
{
    Stick, // "Dynomite"
    Stack, // "DynomiteStac"
    Mine,  // "Trap"
    Guard, // "PoliceMan"
    Gate,  // carries a GateOperation
};

struct TrackThing
{
    platform::Ref<platform::SceneObject> object;
    ThingKind kind = ThingKind::Stick;
    platform::Ref<Tandrel::Quenby::GateOperation> gate;   // set for gates
    std::vector<platform::Ref<platform::Volume>> volumes; // every volume in its tree, inactive ones too

    // Half the sideways extent of its widest trigger volume that is on now, or a default for small things.
    float HalfWidth() const;
};

// A button with the rect that places it on the screen (none when it has no rect).
struct ScreenButton
{
    platform::Ref<platform::UiButton> button;
    platform::Ref<platform::UiRect> rect;
};

struct SceneLook
{
    platform::Ref<Tandrel::Runner::PlayerInput> player;
    platform::Ref<Tandrel::Runner::PlayerStateController> playerStates;
    platform::Ref<Tandrel::Fusebolt::DynomiteColectorController> inventory;
    platform::Ref<Tandrel::Fusebolt::FinalBadaBoom> finale;
    platform::Ref<platform::SceneObject> winScreen;
    platform::Ref<platform::SceneObject> loseScreen;
    platform::Ref<platform::SceneObject> finish;
    std::vector<TrackThing> trackThings;   // pick-ups, gates, mines, guards
    std::vector<ScreenButton> menuButtons; // buttons outside the end screens
    std::vector<ScreenButton> winButtons;  // in the win screen's tree, inactive ones too, in scene order
    std::vector<ScreenButton> loseButtons; // likewise for the lose screen

    // Walks the whole scene, inactive objects included.
    void Gather(const platform::World& world);
    bool WinShowing() const { return winScreen && winScreen->ActiveInHierarchy(); }
    bool LoseShowing() const { return loseScreen && loseScreen->ActiveInHierarchy(); }
};
} // namespace fusebolt_sim
