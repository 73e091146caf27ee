// UIHidersController: collecting the children, fanning requests out and counting completions.
#include "core/utilities/UIHidersController.h"

#include "platform/log/Log.h"
#include "platform/object/SceneObject.h"

#include <utility>

namespace Tandrel::Core::Utilities
{
// Drives the other hiders on the same object as one group. A request counts the enabled ones and
// forwards itself to them; their completion events then lower the count, and the one that brings
// it to zero completes the group. Showing and hiding share the list but not their counts or
// callbacks. Awake has to run before the first request, because an empty list completes at once.
void UIHidersController::Awake()
{
    platform::Ref<UIHidersController> self(this);
    for (UIHider* hider : Object().GetComponents<UIHider>())
    {
        // The controller is a UIHider too, so the lookup returns it as well; driving itself would
        // recurse without end.
        if (hider == this)
            continue;
        // Two controllers on one object would drive each other without end.
        if (dynamic_cast<UIHidersController*>(hider))
        {
            platform::Log::Error("UIHidersController: a second controller on this object is not driven; keep "
                                 "one UIHidersController per object",
                                 this);
            continue;
        }
        // The listeners hold a Ref: a child may outlive this controller.
        hider->HidedEvent.AddListener(
            [self](platform::BaseEventData* data)
            {
                if (self)
                    self->OnHiderHidedEvent(data);
            });
        hider->ShowedEvent.AddListener(
            [self](platform::BaseEventData* data)
            {
                if (self)
                    self->OnHiderShowedEvent(data);
            });
        m_Hiders.emplace_back(hider);
    }
    m_Initialized = true;
}

// Skips empty references and disabled hiders, the same test the forwarding loops use. The two must
// stay alike, or the group would wait for a child that was never asked.
std::int32_t UIHidersController::CountEnabledHiders() const
{
    std::int32_t count = 0;
    for (const auto& hider : m_Hiders)
        if (hider && hider->Enabled())
            ++count;
    return count;
}

void UIHidersController::Show(Callback onComplete)
{
    m_onShowCompleteCallback.Set(std::move(onComplete));
    // Set before any child is called, since a completion arriving while the count is still 0 would
    // be ignored.
    m_WaitingForHidersShowedCount = CountEnabledHiders();
    if (m_WaitingForHidersShowedCount == 0)
    {
        // With no enabled child no event will ever arrive, so the group completes here.
        CompleteShow(m_onShowCompleteCallback);
        return;
    }
    // Children already shown complete inside their own Show, so the count can run out during this loop.
    for (size_t i = 0; i < m_Hiders.size(); ++i)
        if (UIHider* hider = m_Hiders[i].Get(); hider && hider->Enabled())
            hider->Show(Callback{});
}

void UIHidersController::Hide(Callback onComplete)
{
    m_onHideCompleteCallback.Set(std::move(onComplete));
    m_WaitingForHidersHidedCount = CountEnabledHiders();
    if (m_WaitingForHidersHidedCount == 0)
    {
        CompleteHide(m_onHideCompleteCallback);
        return;
    }
    for (size_t i = 0; i < m_Hiders.size(); ++i)
        if (UIHider* hider = m_Hiders[i].Get(); hider && hider->Enabled())
            hider->Hide(Callback{});
}

void UIHidersController::ShowInstantly()
{
    // The instant form takes no callback, so one still pending from an earlier Show is dropped and
    // not called by this completion.
    m_onShowCompleteCallback.Clear();
    m_WaitingForHidersShowedCount = CountEnabledHiders();
    if (m_WaitingForHidersShowedCount == 0)
    {
        CompleteShow(m_onShowCompleteCallback);
        return;
    }
    // Each child completes at once; the last enabled one completes the group.
    for (size_t i = 0; i < m_Hiders.size(); ++i)
        if (UIHider* hider = m_Hiders[i].Get(); hider && hider->Enabled())
            hider->ShowInstantly();
}

void UIHidersController::HideInstantly()
{
    // Drops only the hide callback; a pending show callback stays.
    m_onHideCompleteCallback.Clear();
    m_WaitingForHidersHidedCount = CountEnabledHiders();
    if (m_WaitingForHidersHidedCount == 0)
    {
        CompleteHide(m_onHideCompleteCallback);
        return;
    }
    for (size_t i = 0; i < m_Hiders.size(); ++i)
        if (UIHider* hider = m_Hiders[i].Get(); hider && hider->Enabled())
            hider->HideInstantly();
}

void UIHidersController::SetHidden(bool hidden)
{
    if (hidden)
        Hide(Callback{});
    else
        Show(Callback{});
}

void UIHidersController::SetShown(bool shown)
{
    SetHidden(!shown);
}

void UIHidersController::OnHiderShowedEvent(platform::BaseEventData*)
{
    // A child can also complete when the group awaits nothing, for instance when shown directly.
    // The count then stays at 0 instead of going negative.
    if (m_WaitingForHidersShowedCount < 1)
        return;
    // With three enabled children the count runs 3, 2, 1, 0 and the third completion finishes the
    // group. It is already 0 when the callback runs, so a new Show started from there keeps its
    // own count.
    if (--m_WaitingForHidersShowedCount == 0)
        CompleteShow(m_onShowCompleteCallback);
}

void UIHidersController::OnHiderHidedEvent(platform::BaseEventData*)
{
    if (m_WaitingForHidersHidedCount < 1)
        return;
    if (--m_WaitingForHidersHidedCount == 0)
        CompleteHide(m_onHideCompleteCallback);
}
} // namespace Tandrel::Core::Utilities
