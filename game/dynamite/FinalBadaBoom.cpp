// FinalBadaBoom: choosing the tier and starting the rig, the rain and the win screen's bookkeeping.
#include "game/dynamite/FinalBadaBoom.h"

#include "game/flow/WinUI.h"

#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/object/World.h"

#include <string>

namespace Tandrel::Fusebolt
{
namespace
{
// The least count of tiers Two to Five.
constexpr int kTierThresholds[FinalBadaBoom::kTierCount - 1] = {70, 90, 110, 130};
constexpr float kRigStartDelay = 1.5f;  // seconds from the first call until the rig animates
constexpr float kMoneyRainDelay = 0.5f; // seconds from the rig's start until the money rains
constexpr float kLoadNextLead = 0.5f;   // "IS FINAl" comes this much stateT before delay
constexpr float kLoadNextWait = 0.5f;   // seconds a LoadNext waits
} // namespace

int FinalBadaBoom::TierFor(int colectedDynomite)
{
    int tier = 1;
    for (int threshold : kTierThresholds)
        if (colectedDynomite >= threshold)
            ++tier;
    return tier;
}

void FinalBadaBoom::FinalBoom(int colectedDynomite)
{
    colectedTNT = colectedDynomite;
    if (WinUI* win = WinScreen())
    {
        win->totalColectet = colectedDynomite;
        if (win->finalColectText)
            win->finalColectText->SetText(std::to_string(colectedDynomite));
    }

    if (!starBoom)
    {
        starBoom = true;
        _chosenTier = TierFor(colectedDynomite);
        StartTier(Rigs()[static_cast<size_t>(_chosenTier - 1)]);
        platform::StartRoutine(*this, StartDorExplode());
    }

    // One frame's time per call, not the time between calls: the calls come every 0.05 s or more.
    if (const auto* time = GetWorld().FindService<platform::Time>())
        stateT += time->DeltaTime();
    if (stateT > delay - kLoadNextLead)
    {
        platform::Log::Debug("IS FINAl");
        platform::StartRoutine(*this, LoadNext());
    }
}

std::array<FinalBadaBoom::Rig, FinalBadaBoom::kTierCount> FinalBadaBoom::Rigs() const
{
    return {cameraTrackingOne, cameraTrackingTwo, cameraTrackingThree, cameraTrackingFour,
            cameraTrackingFive};
}

WinUI* FinalBadaBoom::WinScreen() const
{
    return finalUI ? finalUI->GetComponent<WinUI>() : nullptr;
}

void FinalBadaBoom::StartTier(const Rig& rig)
{
    if (!rig)
        return;
    platform::Transform& rigTransform = rig->GetTransform();
    if (finalCam)
    {
        finalCam->SetFollow(&rigTransform);
        // From now on the camera rides with the rig, from where it stands.
        finalCam->GetTransform().SetParent(&rigTransform, true);
    }
    rig->Object().SetActive(true);
}

platform::Routine FinalBadaBoom::StartDorExplode()
{
    co_await platform::WaitSeconds(kRigStartDelay);
    // Only the chosen rig's object is active, so only its animation is seen.
    for (const Rig& rig : Rigs())
        if (rig)
            rig->SetEnabled(true);
    co_await platform::WaitSeconds(kMoneyRainDelay);
    if (moneyRain)
        moneyRain->Play();
}

platform::Routine FinalBadaBoom::LoadNext()
{
    co_await platform::WaitSeconds(kLoadNextWait);
    if (WinUI* win = WinScreen())
        win->totalColectet = colectedTNT;
}
} // namespace Tandrel::Fusebolt
