// SceneLook: one walk over the scene when it has loaded.
#include "app/session/SceneLook.h"

#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"
#include "game/dynamite/GateOperation.h"
#include "game/flow/LooseGameUI.h"
#include "game/flow/WinUI.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerStateController.h"

#include "platform/feedback/MuteToggle.h"
#include "platform/physics/Volume.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace fusebolt_sim
{
namespace
{
// Collects, in one walk, the objects of a loaded scene that a player would look at. Gather starts
// Visit at each root; Visit goes down depth first, keeps the first player, inventory, finish and
// end screens it meets, and sorts buttons into menu, win and lose lists. KindOf picks the track
// things, whose volumes are stored so that HalfWidth can measure them later. The results are
// references into the scene, so another scene needs a new Gather.
std::optional<ThingKind> KindOf(const platform::SceneObject& o)
{
    // The component is asked for before the tag, so an object with a gate operation is a gate
    // whatever its tag says.
    if (o.GetComponent<Tandrel::Quenby::GateOperation>())
        return ThingKind::Gate;
    const std::string& tag = o.Tag();
    if (tag == "Dynomite")
        return ThingKind::Stick;
    if (tag == "DynomiteStac")
        return ThingKind::Stack;
    if (tag == "Trap")
        return ThingKind::Mine;
    if (tag == "PoliceMan")
        return ThingKind::Guard;
    return std::nullopt;
}

TrackThing MakeTrackThing(platform::SceneObject& o, ThingKind kind)
{
    TrackThing thing;
    thing.object = platform::Ref<platform::SceneObject>(o);
    thing.kind = kind;
    if (auto* gate = o.GetComponent<Tandrel::Quenby::GateOperation>())
        thing.gate = platform::Ref<Tandrel::Quenby::GateOperation>(*gate);
    // Passing true takes in volumes on inactive objects too. HalfWidth tests their state at each
    // call, so a branch switched on later is counted without a new walk.
    for (auto* volume : o.GetComponentsInChildren<platform::Volume>(true))
        thing.volumes.emplace_back(*volume);
    return thing;
}

template <class T> void Keep(platform::Ref<T>& slot, T* found)
{
    // The first match in walk order wins; later ones are ignored.
    if (!slot && found)
        slot = platform::Ref<T>(found);
}

ScreenButton MakeScreenButton(platform::UiButton& button)
{
    return {platform::Ref<platform::UiButton>(button),
            platform::Ref<platform::UiRect>(button.Object().GetComponent<platform::UiRect>())};
}

// `endButtons` collects the buttons of the end screen being walked; `onEndScreen` is true under any end
// screen.
void Visit(SceneLook& look, platform::SceneObject& o, bool onEndScreen, std::vector<ScreenButton>* endButtons)
{
    // Returning here leaves out the template's children as well.
    if (o.IsTemplate())
        return;
    const bool isWin = o.GetComponent<Tandrel::Fusebolt::WinUI>() != nullptr;
    const bool isLose = o.GetComponent<Tandrel::Quenby::Player::LooseGameUI>() != nullptr;
    // Both this flag and `endButtons` are passed by value, so a change reaches the children but
    // not the siblings.
    onEndScreen = onEndScreen || isWin || isLose;
    if (!look.winScreen && isWin)
    {
        look.winScreen = platform::Ref<platform::SceneObject>(o);
        endButtons = &look.winButtons;
    }
    else if (!look.loseScreen && isLose)
    {
        look.loseScreen = platform::Ref<platform::SceneObject>(o);
        endButtons = &look.loseButtons;
    }
    // The HUD's sound button is always there to tap; it is not how a player starts a level.
    auto* button = o.GetComponent<platform::UiButton>();
    // A button under an end screen never becomes a menu button. If that screen is a second one of
    // its kind, outside any recorded screen, `endButtons` is null and the button is dropped.
    if (button && !onEndScreen && !o.GetComponent<platform::MuteToggle>())
        look.menuButtons.push_back(MakeScreenButton(*button));
    else if (button && onEndScreen && endButtons)
        endButtons->push_back(MakeScreenButton(*button));
    Keep(look.player, o.GetComponent<Tandrel::Runner::PlayerInput>());
    Keep(look.playerStates, o.GetComponent<Tandrel::Runner::PlayerStateController>());
    Keep(look.inventory, o.GetComponent<Tandrel::Fusebolt::DynomiteColectorController>());
    Keep(look.finale, o.GetComponent<Tandrel::Fusebolt::FinalBadaBoom>());
    if (!look.finish && o.CompareTag("Finish"))
        look.finish = platform::Ref<platform::SceneObject>(o);
    if (auto kind = KindOf(o))
        look.trackThings.push_back(MakeTrackThing(o, *kind));
    for (size_t i = 0; i < o.ChildCount(); ++i)
        Visit(look, o.Child(i), onEndScreen, endButtons);
}
} // namespace

float TrackThing::HalfWidth() const
{
    // The least half width, used as it stands when no volume counts.
    float half = 0.4f;
    for (const auto& volume : volumes)
    {
        // The same volumes a walk of the active subtree would find: switched-off branches do not count.
        if (!volume || !volume->Object().ActiveInHierarchy() || !volume->IsTrigger() || !volume->Enabled())
            continue;
        // The scale may be negative in a mirrored object, hence fabs: size 2 with scale -1.5 is 3
        // wide, so half is 1.5.
        float z = volume->ShapeSize().z * std::fabs(volume->GetTransform().LossyScale().z);
        half = std::max(half, z * 0.5f);
    }
    return half;
}

void SceneLook::Gather(const platform::World& world)
{
    *this = SceneLook{};
    // The look was just reset, so nothing from an earlier scene can fill a slot and block the
    // first match here.
    for (platform::SceneObject* root : world.RootObjects())
        Visit(*this, *root, false, nullptr);
}
} // namespace fusebolt_sim
