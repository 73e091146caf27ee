// SceneLook: what a player can see of a level, gathered once per scene: the player, the counter, the end
// screens and the things on the track. Everything is held by Ref, so a thing that goes reads as none.
#pragma once

#include "platform/object/World.h"

#include <vector>

namespace platform
{
class UiButton;
}

namespace Tandrel::Fusebolt
{
class DynomiteColectorController;
class FinalBadaBoom;
class WinUI;
} // namespace Tandrel::Fusebolt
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
struct SceneLook
{
    platform::Ref<Tandrel::Runner::PlayerInput> player;
    platform::Ref<Tandrel::Runner::PlayerStateController> playerStates;
    platform::Ref<Tandrel::Fusebolt::DynomiteColectorController> inventory;
    platform::Ref<Tandrel::Fusebolt::FinalBadaBoom> finale;
    platform::Ref<platform::SceneObject> winScreen;
    platform::Ref<platform::SceneObject> loseScreen;
    platform::Ref<platform::SceneObject> finish;
    std::vector<platform::Ref<platform::SceneObject>> trackThings; // pick-ups, gates, mines, guards
    std::vector<platform::Ref<platform::UiButton>> menuButtons;    // buttons outside the end screens

    // Walks the whole scene, inactive objects included.
    void Gather(const platform::World& world);
    bool WinShowing() const { return winScreen && winScreen->ActiveInHierarchy(); }
    bool LoseShowing() const { return loseScreen && loseScreen->ActiveInHierarchy(); }
};
} // namespace fusebolt_sim
