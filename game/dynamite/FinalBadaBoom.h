// FinalBadaBoom: the finale. Takes the count the character brought to the vault, writes it onto the win
// screen, picks the tier (how far the blast goes) from it, puts the finale camera on that tier's tracking
// rig and starts the rig, then the money rain.
#pragma once

#include "platform/animation/AnimationController.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/loop/Routine.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

#include <array>

namespace Tandrel::Fusebolt
{
class WinUI;

class FinalBadaBoom : public platform::Component
{
public:
    static constexpr int kTierCount = 5;

    // The tier a count reaches, 1 to 5: below 70, 70 to 89, 90 to 109, 110 to 129, 130 and more.
    static int TierFor(int colectedDynomite);

    // Called by the inventory at every transfer tick once the backpack is empty, with the current count.
    // Every call writes the count onto the win screen and adds one frame time to stateT; the first also
    // fixes the tier, attaches the camera to the tier's rig, activates it and starts StartDorExplode. Once
    // stateT passes delay - 0.5, every call logs "IS FINAl" and starts a LoadNext.
    void FinalBoom(int colectedDynomite);

    bool StarBoom() const { return starBoom; }
    // The tier fixed by the first call (1 to 5); 0 until then.
    int ChosenTier() const { return _chosenTier; }
    float StateT() const { return stateT; }
    int ColectedTNT() const { return colectedTNT; }

    template <class B> static void Reflect(B& t)
    {
        t.Field("cameraTrackingOne", &FinalBadaBoom::cameraTrackingOne)
            .Field("cameraTrackingTwo", &FinalBadaBoom::cameraTrackingTwo)
            .Field("cameraTrackingThree", &FinalBadaBoom::cameraTrackingThree)
            .Field("cameraTrackingFour", &FinalBadaBoom::cameraTrackingFour)
            .Field("cameraTrackingFive", &FinalBadaBoom::cameraTrackingFive)
            .Field("finalCam", &FinalBadaBoom::finalCam)
            .Field("moneyRain", &FinalBadaBoom::moneyRain)
            .Field("delay", &FinalBadaBoom::delay)
            .Field("finalUI", &FinalBadaBoom::finalUI);
        t.Method("FinalBoom", &FinalBadaBoom::FinalBoom);
    }

private:
    using Rig = platform::Ref<platform::AnimationController>;

    std::array<Rig, kTierCount> Rigs() const;
    WinUI* WinScreen() const;
    void StartTier(const Rig& rig);
    // After 1.5 s the rigs animate (only the active one is seen); 0.5 s later the money rains.
    platform::Routine StartDorExplode();
    // After 0.5 s the win screen's number is set to the finale's count again.
    platform::Routine LoadNext();

    // Tracking rigs, one per tier: inactive, with their controllers disabled, until the finale.
    Rig cameraTrackingOne;
    Rig cameraTrackingTwo;
    Rig cameraTrackingThree;
    Rig cameraTrackingFour;
    Rig cameraTrackingFive;
    platform::Ref<platform::VirtualCamera> finalCam;
    platform::Ref<platform::ParticleEffect> moneyRain;
    float delay = 1.0f; // seconds; "IS FINAl" once the calls' frame times pass delay - 0.5
    platform::Ref<platform::SceneObject> finalUI; // the win screen, carrying WinUI

    bool starBoom = false; // the finale has started
    float stateT = 0.0f;   // one frame time per FinalBoom call, summed
    int colectedTNT = 0;   // the count handed to the finale
    int _chosenTier = 0;   // for run reports: 0 until the first call
};
} // namespace Tandrel::Fusebolt
