// WinMultiplier: the win screen's line for the vault's reward multiplier that the finale reached.
#pragma once

#include "game/dynamite/FinalBadaBoom.h"

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace Tandrel::Fusebolt
{
// Written when the win screen comes up (the finale has chosen its tier by then) and again each frame while
// it shows, so it is right whatever order the screen's first frames run in. Tier k pays x k.
class WinMultiplier : public platform::Component
{
public:
    static std::string MultiplierText(int tier);

    void OnEnable() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("finalBoom", &WinMultiplier::finalBoom)
            .Field("multiplierText", &WinMultiplier::multiplierText);
    }

private:
    void Write();

    platform::Ref<FinalBadaBoom> finalBoom;            // the vault's finale
    platform::Ref<platform::TextLabel> multiplierText; // empty: the label on this object
};
} // namespace Tandrel::Fusebolt
