// SceneLook: one walk over the scene when it has loaded.
#include "app/sim/SceneLook.h"

#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"
#include "game/dynamite/GateOperation.h"
#include "game/flow/LooseGameUI.h"
#include "game/flow/WinUI.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerStateController.h"

#include "platform/audio/MuteToggle.h"
#include "platform/ui/UiButton.h"

namespace fusebolt_sim
{
namespace
{
// Walks the scene tree, parents before children, and sorts what it meets into a SceneLook. Visit
// calls itself for the children and hands down whether an end screen lies above them. For the
// single slots the first match in that order is kept, while the lists collect their matches as
// they come.
bool IsTrackThing(const platform::SceneObject& o)
{
    const std::string& tag = o.Tag();
    return tag == "Dynomite" || tag == "DynomiteStac" || tag == "Trap" || tag == "PoliceMan" ||
           o.GetComponent<Tandrel::Quenby::GateOperation>() != nullptr;
}

template <class T>
void Keep(platform::Ref<T>& slot, T* found)
{
    if (!slot && found)
        slot = platform::Ref<T>(found);
}

void Visit(SceneLook& look, platform::SceneObject& o, bool onEndScreen)
{
    // This leaves out the template's children too.
    if (o.IsTemplate())
        return;
    // True for the screen object itself and everything below it. The flag is passed by value, so
    // siblings of an end screen are not affected.
    onEndScreen = onEndScreen || o.GetComponent<Tandrel::Fusebolt::WinUI>() ||
                  o.GetComponent<Tandrel::Quenby::Player::LooseGameUI>();
    // The HUD's sound button is always there to tap; it is not how a player starts a level.
    if (auto* button = o.GetComponent<platform::UiButton>();
        button && !onEndScreen && !o.GetComponent<platform::MuteToggle>())
        look.menuButtons.emplace_back(*button);
    Keep(look.player, o.GetComponent<Tandrel::Runner::PlayerInput>());
    Keep(look.playerStates, o.GetComponent<Tandrel::Runner::PlayerStateController>());
    Keep(look.inventory, o.GetComponent<Tandrel::Fusebolt::DynomiteColectorController>());
    Keep(look.finale, o.GetComponent<Tandrel::Fusebolt::FinalBadaBoom>());
    if (!look.winScreen && o.GetComponent<Tandrel::Fusebolt::WinUI>())
        look.winScreen = platform::Ref<platform::SceneObject>(o);
    if (!look.loseScreen && o.GetComponent<Tandrel::Quenby::Player::LooseGameUI>())
        look.loseScreen = platform::Ref<platform::SceneObject>(o);
    if (!look.finish && o.CompareTag("Finish"))
        look.finish = platform::Ref<platform::SceneObject>(o);
    if (IsTrackThing(o))
        look.trackThings.emplace_back(o);
    // Children of a track thing are visited as well, so a tagged object inside another gets its
    // own entry.
    for (size_t i = 0; i < o.ChildCount(); ++i)
        Visit(look, o.Child(i), onEndScreen);
}
} // namespace

// Clears the old look first, or the filled slots would keep the last scene's finds. It refills the
// same object, so a pointer to it stays good across scenes.
void SceneLook::Gather(const platform::World& world)
{
    *this = SceneLook{};
    for (platform::SceneObject* root : world.RootObjects())
        Visit(*this, *root, false);
}
} // namespace fusebolt_sim
