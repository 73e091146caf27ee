// DynomiteColectorController: the count, the backpack display, the labels and the contact handler.
#include "game/dynamite/DynomiteColectorController.h"

#include "game/dynamite/ClaymorTrap.h"
#include "game/dynamite/GateOperation.h"
#include "game/flow/ProgressKeys.h"

#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/physics/Volume.h"
#include "platform/storage/Settings.h"

#include <algorithm>
#include <string>

namespace Tandrel::Fusebolt
{
namespace
{
// A gain label collects every gain made within this many seconds of its creation.
constexpr float kGainLabelWindow = 0.7f;
// The clock is summed frame by frame, so "exactly 0.7 s later" lands a rounding error either side of it;
// this keeps such a gain in the label, as it is meant to be.
constexpr float kClockTolerance = 1e-4f;
constexpr int kStarterGift = 5;
constexpr int kLastStarterLevel = 2;
constexpr int kStickSize = 1;
constexpr int kStackSize = 5;
constexpr int kMineLoss = 5;
constexpr int kBulletLoss = 1;
constexpr int kBundleSize = 5;

bool IsShown(const platform::Ref<platform::Renderer>& renderer)
{
    return renderer && renderer->Enabled();
}

void Show(const platform::Ref<platform::Renderer>& renderer, bool shown)
{
    if (renderer)
        renderer->SetEnabled(shown);
}

int Count(const std::vector<platform::Ref<platform::Renderer>>& list)
{
    return static_cast<int>(list.size());
}
} // namespace

// ---- Count ----------------------------------------------------------------------------------------------

void DynomiteColectorController::PickUpDynomite(int amount, bool startAdd)
{
    colectedDynomite += amount;
    ActivateVisualPickUP(colectedDynomite);
    if (startAdd)
        return;
    ShowGainLabel(amount);
}

void DynomiteColectorController::RemuveDynomite(int amount, bool itsThrow)
{
    colectedDynomite -= amount;
    DeativateVisualPickUP(amount);
    if (!itsThrow)
    {
        if (luseTNTVFX)
            luseTNTVFX->Play();
        ShowLossLabel(amount);
    }
    if (colectedDynomite > 0)
        return;
    colectedDynomite = 0;
    if (luseUI)
        luseUI->SetActive(true);
}

// ---- Labels ---------------------------------------------------------------------------------------------

void DynomiteColectorController::ShowGainLabel(int amount)
{
    const auto* time = GetWorld().FindService<platform::Time>();
    const float now = time ? time->TimeF() : 0.0f;
    // The window counts from the label's creation, not from the last gain that joined it.
    if (pickUpText && now <= lastPickUpTime + kGainLabelWindow + kClockTolerance)
    {
        pickUpText->InitPickUp(amount + pickUpText->curentValua);
        return;
    }
    lastPickUpTime = now;
    pickUpText.Reset();
    if (!pickUpTNTText)
        return;
    platform::SceneObject& label = GetWorld().Instantiate(*pickUpTNTText, &GetTransform());
    pickUpText = platform::Ref<PickUpText>(label.GetComponent<PickUpText>());
    if (pickUpText)
        pickUpText->InitPickUp(amount);
}

void DynomiteColectorController::ShowLossLabel(int amount)
{
    // Losses never add up: each has its own label with the full amount asked for.
    if (!luseTNTText)
        return;
    platform::SceneObject& label = GetWorld().Instantiate(*luseTNTText, &GetTransform());
    if (auto* text = label.GetComponent<PickUpText>())
        text->InitPickUp(amount);
}

// ---- Backpack -------------------------------------------------------------------------------------------

void DynomiteColectorController::ActivateVisualPickUP(int total)
{
    const int singles = Count(backpackDynimite);
    const int bundles = Count(backpackDynimiteBig);
    // The last entry of each list is never shown; bundles count only what the single sticks can hold.
    const int last = std::min(total - 1, singles - 1);
    for (int i = 0; i <= last && i < singles - 1; ++i)
        Show(backpackDynimite[static_cast<size_t>(i)], true);
    const int fullBundles = (last + 1) / kBundleSize;
    for (int i = 0; i < bundles - 1 && i < fullBundles; ++i)
        Show(backpackDynimiteBig[static_cast<size_t>(i)], true);
}

void DynomiteColectorController::DeativateVisualPickUP(int amount)
{
    const int singles = Count(backpackDynimite);
    const int capped = std::min(amount, singles - 1);
    // One stick more than the loss goes, highest first; the display is rebuilt by the next gain.
    int hidden = 0;
    for (int i = singles - 1; i >= 0; --i)
    {
        auto& stick = backpackDynimite[static_cast<size_t>(i)];
        if (!IsShown(stick))
            continue;
        if (hidden > capped)
            break;
        Show(stick, false);
        ++hidden;
    }
    if (capped / kBundleSize < 0)
        return;
    for (auto& bundle : backpackDynimiteBig)
        Show(bundle, false);
}

void DynomiteColectorController::DeativateActiveVisualTNT()
{
    for (int i = Count(backpackDynimite) - 1; i >= 0; --i)
        Show(backpackDynimite[static_cast<size_t>(i)], false);
    for (int i = Count(backpackDynimiteBig) - 1; i >= 0; --i)
    {
        auto& bundle = backpackDynimiteBig[static_cast<size_t>(i)];
        if (!IsShown(bundle))
            continue;
        Show(bundle, false);
        break;
    }
    for (int i = Count(backpackDynimiteBig) - 1; i >= 0; --i)
    {
        haveActiveTNT = IsShown(backpackDynimiteBig[static_cast<size_t>(i)]);
        if (haveActiveTNT)
            break;
    }
}

// ---- End of level ---------------------------------------------------------------------------------------

void DynomiteColectorController::Final()
{
    needTurnOffVis = true;
    if (TNTControlBox)
        TNTControlBox->SetActive(true);
    if (flyTNTVFX)
        flyTNTVFX->Play();
}

// ---- Frames ---------------------------------------------------------------------------------------------

void DynomiteColectorController::Start()
{
    if (textColectedAmount)
        textColectedAmount->SetText(std::to_string(colectedDynomite));
    const auto* settings = GetWorld().FindService<platform::Settings>();
    const int totalScore = settings ? settings->GetInt(Template00::ProgressKeys::TotalScore) : 0;
    if (totalColectedAmount)
        totalColectedAmount->SetText(std::to_string(totalScore));
    for (auto& stick : backpackDynimite)
        Show(stick, false);
    for (auto& bundle : backpackDynimiteBig)
        Show(bundle, false);
    const int level = settings ? settings->GetInt(Template00::ProgressKeys::CurenetLevel) : 0;
    if (level <= kLastStarterLevel)
        PickUpDynomite(kStarterGift, true);
}

void DynomiteColectorController::Update()
{
    if (textColectedAmount)
        textColectedAmount->SetText(std::to_string(colectedDynomite));
    if (needTurnOffVis)
        TransferTick();
}

// ---- Contacts -------------------------------------------------------------------------------------------

void DynomiteColectorController::OnTriggerEnter(platform::Volume& other)
{
    // Each test stands on its own: an object that matched one still goes through the others. Nothing here
    // depends on what the other handlers of the player object did with the same contact, before or after.
    platform::Ref<platform::SceneObject> touched(other.Object());
    HandlePickUps(*touched);
    if (touched)
        HandleHazards(*touched);
    if (touched)
        HandleGate(*touched);
    if (touched)
        HandleFinish(*touched);
}

void DynomiteColectorController::HandlePickUps(platform::SceneObject& touched)
{
    if (touched.CompareTag("Dynomite"))
    {
        PickUpDynomite(kStickSize, false);
        touched.SetActive(false);
        SpawnPickUpEffect(touched.GetTransform().Position());
    }
    if (touched.CompareTag("DynomiteStac"))
    {
        PickUpDynomite(kStackSize, false);
        touched.SetActive(false);
        SpawnPickUpEffect(touched.GetTransform().Position());
    }
}

void DynomiteColectorController::HandleHazards(platform::SceneObject& touched)
{
    if (touched.CompareTag("Trap"))
    {
        RemuveDynomite(kMineLoss, false);
        if (auto* mine = touched.GetComponent<ClaymorTrap>())
            mine->BangBang();
    }
    if (touched.CompareTag("Bullet"))
    {
        RemuveDynomite(kBulletLoss, false);
        platform::Log::Debug("Bullet HIT");
    }
}

void DynomiteColectorController::HandleGate(platform::SceneObject& touched)
{
    platform::Ref<Quenby::GateOperation> gate(touched.GetComponent<Quenby::GateOperation>());
    if (!gate)
        return;
    const int count = colectedDynomite;
    const int operand = gate->amount;
    switch (gate->typeOperation)
    {
    case Quenby::OperationType::plus:
        PickUpDynomite(operand, false);
        if (gate)
            gate->PickUpGateTNT();
        SpawnPickUpEffect(GetTransform().Position());
        break;
    case Quenby::OperationType::munis:
        if (stunTNTVFX)
            stunTNTVFX->Play();
        RemuveDynomite(operand, false);
        break;
    case Quenby::OperationType::devide:
        if (operand == 0)
        {
            // Bad level data: dividing by nothing takes nothing rather than failing the run.
            platform::Log::Error(
                "GateOperation: a divide gate has the operand 0; it leaves the count as it is", gate.Get());
            break;
        }
        pervColectedAmount = count;
        RemuveDynomite(count - count / operand, false);
        break;
    case Quenby::OperationType::multiplay:
        pervColectedAmount = count;
        PickUpDynomite(count * operand - count, false);
        if (gate)
            gate->PickUpGateTNT();
        SpawnPickUpEffect(GetTransform().Position());
        break;
    }
}

void DynomiteColectorController::HandleFinish(platform::SceneObject& touched)
{
    if (!touched.CompareTag("Finish"))
        return;
    // The counter is hidden, but Update still keeps its text current.
    if (textColectedAmount)
        textColectedAmount->SetEnabled(false);
    DeativateActiveVisualTNT();
}

void DynomiteColectorController::SpawnPickUpEffect(const platform::Vector3& position)
{
    if (!pickUpVFX)
        return;
    // Lying flat: -90 degrees about x, 0.8 ahead along the track.
    const platform::Quaternion flat{-0.7071068f, 0.0f, 0.0f, 0.7071068f};
    GetWorld().Instantiate(*pickUpVFX, position + platform::Vector3{0.8f, 0.0f, 0.0f}, flat);
}
} // namespace Tandrel::Fusebolt
