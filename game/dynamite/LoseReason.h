// LoseReason: the lose screen's line saying why the run ended, and the HUD put away behind the screen.
#pragma once

#include "game/dynamite/DynomiteColectorController.h"

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace Tandrel::Fusebolt
{
// A run ends on the lose screen in two ways: a loss that empties the count (which is then 0), or reaching a
// door without enough sticks to throw (the count is still above 0). Written when the screen comes up; the
// HUD is switched off then, so the count does not go on changing behind the screen.
class LoseReason : public platform::Component
{
public:
    static constexpr const char* kOutOfDynamite = "OUT OF DYNAMITE";
    static constexpr const char* kDoorNeedsMore = "NOT ENOUGH DYNAMITE FOR THE DOOR";
    static std::string ReasonText(int dynamiteLeft);

    void OnEnable() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("inventory", &LoseReason::inventory)
            .Field("reasonText", &LoseReason::reasonText)
            .Field("hud", &LoseReason::hud);
    }

private:
    platform::Ref<DynomiteColectorController> inventory;
    platform::Ref<platform::TextLabel> reasonText;
    platform::Ref<platform::SceneObject> hud; // switched off while the screen shows; none: left alone
};
} // namespace Tandrel::Fusebolt
