// WinMultiplier: the reward multiplier on the win screen.
#include "game/dynamite/WinMultiplier.h"

#include <fmt/format.h>

#include <algorithm>

namespace Tandrel::Fusebolt
{
// Turns the finale's tier into the label's text, held between x1 and the top tier: 3 gives "x3", 0
// would give "x1".
std::string WinMultiplier::MultiplierText(int tier)
{
    return fmt::format("x{}", std::clamp(tier, 1, FinalBadaBoom::kTierCount));
}

void WinMultiplier::OnEnable()
{
    Write();
}

void WinMultiplier::Update()
{
    Write();
}

void WinMultiplier::Write()
{
    platform::TextLabel* label = multiplierText ? multiplierText.Get() : GetComponent<platform::TextLabel>();
    // Tier 0 leaves the label's text alone; Update tries again on the next frame.
    if (!label || !finalBoom || finalBoom->ChosenTier() == 0)
        return;
    label->SetText(MultiplierText(finalBoom->ChosenTier()));
}
} // namespace Tandrel::Fusebolt
