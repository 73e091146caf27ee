// DynomiteColectorController: the character's dynamite count and everything that shows it (counter,
// backpack sticks, floating gain and loss labels, loss effects), its contact handler for pick-ups, gates,
// mines, bullets and the finish, and the start of the end-of-level transfer onto the vault wall.
#pragma once

#include "game/dynamite/FinalBadaBoom.h"
#include "game/dynamite/PickUpText.h"

#include "platform/effects/ParticleEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextLabel.h"

#include <vector>

namespace platform
{
class Volume;
}

namespace Tandrel::Fusebolt
{
class DynomiteColectorController : public platform::Component
{
public:
    platform::Ref<platform::SceneObject> luseUI; // the lose screen; activated when the count drops to 0
    bool needTurnOffVis = false;                 // set by Final(); while true Update runs the transfer ticks

    // The current dynamite count.
    int DynomiteAmount() const { return colectedDynomite; }

    // Adds `amount`; startAdd true is a gain without a label (the starter gift).
    void PickUpDynomite(int amount, bool startAdd);
    // Subtracts `amount`; itsThrow true is sticks spent on a throw: no effect and no label. A count left at 0
    // or below is set to 0 and the lose screen is shown.
    void RemuveDynomite(int amount, bool itsThrow);
    // Starts the end-of-level transfer of the backpack's bundles onto the vault wall.
    void Final();
    // Hides backpack sticks after a loss of `amount`.
    void DeativateVisualPickUP(int amount);
    // Hides every wall stick.
    void DeactivateWallTNT();

    void Start() override;
    void Update() override;
    // Pick-ups, gates, mines, bullets and the finish line; relies on no other handler of the player object.
    void OnTriggerEnter(platform::Volume& other) override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("luseUI", &DynomiteColectorController::luseUI)
            .Field("needTurnOffVis", &DynomiteColectorController::needTurnOffVis)
            .Field("textColectedAmount", &DynomiteColectorController::textColectedAmount)
            .Field("backpackDynimite", &DynomiteColectorController::backpackDynimite)
            .Field("backpackDynimiteBig", &DynomiteColectorController::backpackDynimiteBig)
            .Field("pickUpVFX", &DynomiteColectorController::pickUpVFX)
            .Field("totalColectedAmount", &DynomiteColectorController::totalColectedAmount)
            .Field("luseTNTVFX", &DynomiteColectorController::luseTNTVFX)
            .Field("stunTNTVFX", &DynomiteColectorController::stunTNTVFX)
            .Field("pickUpTNTText", &DynomiteColectorController::pickUpTNTText)
            .Field("luseTNTText", &DynomiteColectorController::luseTNTText)
            .Field("flyTNTVFX", &DynomiteColectorController::flyTNTVFX)
            .Field("wallMeshTNT", &DynomiteColectorController::wallMeshTNT)
            .Field("finalBoom", &DynomiteColectorController::finalBoom)
            .Field("TNTControlBox", &DynomiteColectorController::TNTControlBox);
    }

private:
    // Shows backpack sticks for the new total count after a gain.
    void ActivateVisualPickUP(int total);
    // Takes the single sticks and one bundle off the backpack and records whether bundles are left.
    void DeativateActiveVisualTNT();
    // Shows the next hidden wall stick.
    void ActivateWallTNT();
    // One frame of the end-of-level transfer, run from Update while needTurnOffVis.
    void TransferTick();

    void HandlePickUps(platform::SceneObject& touched);
    void HandleHazards(platform::SceneObject& touched);
    void HandleGate(platform::SceneObject& touched);
    void HandleFinish(platform::SceneObject& touched);
    void ShowGainLabel(int amount);
    void ShowLossLabel(int amount);
    void SpawnPickUpEffect(const platform::Vector3& position);

    platform::Ref<platform::TextLabel> textColectedAmount;              // the on-screen counter
    std::vector<platform::Ref<platform::Renderer>> backpackDynimite;    // single sticks, from index 0
    std::vector<platform::Ref<platform::Renderer>> backpackDynimiteBig; // bundles of five, from index 0
    platform::Ref<platform::SceneObject> pickUpVFX;                     // template: the pick-up effect
    platform::Ref<platform::TextLabel> totalColectedAmount;             // shows the stored total score
    platform::Ref<platform::ParticleEffect> luseTNTVFX;                 // played at every loss but a throw
    platform::Ref<platform::ParticleEffect> stunTNTVFX;                 // played at a minus gate
    platform::Ref<platform::SceneObject> pickUpTNTText;                 // template: the gain label
    platform::Ref<platform::SceneObject> luseTNTText;                   // template: the loss label
    platform::Ref<platform::ParticleEffect> flyTNTVFX;                  // sticks flying to the vault wall
    std::vector<platform::Ref<platform::Renderer>> wallMeshTNT;         // vault wall sticks, shown in order
    platform::Ref<FinalBadaBoom> finalBoom;                             // the finale, fed by the transfer
    platform::Ref<platform::SceneObject> TNTControlBox;                 // shown when the transfer starts

    int colectedDynomite = 0;             // the dynamite count
    int pervColectedAmount = 0;           // the count just before the last divide or multiply gate
    platform::Ref<PickUpText> pickUpText; // the gain label still collecting gains
    float lastPickUpTime = 0.0f;          // game-clock seconds when that label was made
    float delay = 0.0f;                   // seconds gathered towards the next transfer tick
    bool haveActiveTNT = false;           // a bundle is still shown on the backpack
};
} // namespace Tandrel::Fusebolt
