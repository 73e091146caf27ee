// UIHidersController: turns the hiders on its own object into one hider that completes when the last
// awaited child does.
#pragma once

#include "core/utilities/UIHider.h"

#include "platform/object/Ref.h"

#include <cstdint>
#include <vector>

namespace Tandrel::Core::Utilities
{
// Collects the other hiders of its object (not its children; disabled ones too) once, when it is created.
// A show or hide passes to every hider that is enabled at that moment, always with an empty callback, and
// waits for as many child completions as there were enabled children, whoever caused them. The two
// directions keep their own count and callback. It has no per-frame step of its own.
class UIHidersController final : public UIHider
{
public:
    bool IsInitialized() const { return m_Initialized; }

    void Show(Callback onComplete) override;
    void Hide(Callback onComplete) override;
    void ShowInstantly() override;
    void HideInstantly() override;

    void Show() { Show(Callback{}); }
    void Hide() { Hide(Callback{}); }
    // Hide() when true, Show() when false.
    void SetHidden(bool hidden);
    // Show() when true, Hide() when false.
    void SetShown(bool shown);

    // Children's completions; the record is not read.
    void OnHiderShowedEvent(platform::BaseEventData* data);
    void OnHiderHidedEvent(platform::BaseEventData* data);

    void Awake() override;

    template <class B> static void Reflect(B& t)
    {
        ReflectHider(t);
        t.Method("Show", static_cast<void (UIHidersController::*)()>(&UIHidersController::Show))
            .Method("Hide", static_cast<void (UIHidersController::*)()>(&UIHidersController::Hide))
            .Method("SetHidden", &UIHidersController::SetHidden)
            .Method("SetShown", &UIHidersController::SetShown);
    }

private:
    // The enabled children, as counted at the start of a show or hide.
    std::int32_t CountEnabledHiders() const;
    // Drives every enabled child (`drive`) and waits in `waiting` for as many completions; with none
    // enabled the group completes at once (`complete`). Show, Hide and their instant forms differ only in
    // their direction's count, callback and call.
    template <class DriveFn, class CompleteFn>
    void DriveChildren(std::int32_t& waiting, DriveFn drive, CompleteFn complete);
    // One child's completion in the direction that `waiting` counts.
    template <class CompleteFn> void CountCompletion(std::int32_t& waiting, CompleteFn complete);

    std::vector<platform::Ref<UIHider>> m_Hiders; // in the order the object lists them
    std::int32_t m_WaitingForHidersShowedCount = 0;
    std::int32_t m_WaitingForHidersHidedCount = 0;
    PendingCallback m_onShowCompleteCallback;
    PendingCallback m_onHideCompleteCallback;
    bool m_Initialized = false;
};
} // namespace Tandrel::Core::Utilities
