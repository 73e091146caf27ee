// DoorSign: the door's price as the player reads it.
#include "game/player/DoorSign.h"

#include "game/player/PlayerInput.h"

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <fmt/format.h>

namespace Tandrel::Fusebolt::Player
{
std::string DoorSign::SignText(int tntAmountToDestroy)
{
    // PlayerInput::EnterObstacle does nothing at exactly the limit: with 5 the runner needs 6
    // sticks, and the sign reads "6+ TNT".
    return fmt::format("{}+ TNT", tntAmountToDestroy + 1);
}

void DoorSign::Start()
{
    platform::TextLabel* label = signText ? signText.Get() : GetComponent<platform::TextLabel>();
    // The price comes from the runner's own field, so the sign and the throw test can't disagree
    // over the number set in the scene.
    platform::SceneObject* player = GetWorld().FindWithTag("Player");
    auto* input = player ? player->GetComponent<Runner::PlayerInput>() : nullptr;
    if (!label || !input)
        return;
    label->SetText(SignText(input->tntAmountToDestroy));
}
} // namespace Tandrel::Fusebolt::Player
