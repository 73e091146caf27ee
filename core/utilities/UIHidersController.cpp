// UIHidersController: collecting the children, fanning requests out and counting completions.
#include "core/utilities/UIHidersController.h"

#include "platform/log/Log.h"
#include "platform/object/SceneObject.h"

#include <utility>

namespace Tandrel::Core::Utilities
{
// Fans one show or hide request out to the sibling hiders and folds their completions back into
// one. Awake gathers the siblings and subscribes to both of their events; until it has run the
// list is empty, so a request completes at once. Each request stores or clears its callback, then
// DriveChildren sets that direction's count and calls the children. Their events return through
// the listeners to CountCompletion, which finishes the group at zero.
void UIHidersController::Awake()
{
    platform::Ref<UIHidersController> self(this);
    for (UIHider* hider : Object().GetComponents<UIHider>())
    {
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

// References that have gone empty are skipped like disabled hiders, so neither is waited for.
std::int32_t UIHidersController::CountEnabledHiders() const
{
    std::int32_t count = 0;
    for (const auto& hider : m_Hiders)
        if (hider && hider->Enabled())
            ++count;
    return count;
}

template <class DriveFn, class CompleteFn>
void UIHidersController::DriveChildren(std::int32_t& waiting, DriveFn drive, CompleteFn complete)
{
    // Set before any child is driven: counting up inside the loop would let a first child that
    // finishes at once bring 1 to 0 and complete the group early. A repeated request starts the
    // count afresh instead of adding to it.
    waiting = CountEnabledHiders();
    // With nobody to wait for, no event would ever arrive to run the completion.
    if (waiting == 0)
    {
        complete();
        return;
    }
    // Children already there complete inside the call that drives them (and instant calls always do), so
    // the count can run out during this loop; the last enabled one completes the group.
    for (size_t i = 0; i < m_Hiders.size(); ++i)
        if (UIHider* hider = m_Hiders[i].Get(); hider && hider->Enabled())
            drive(*hider);
}

template <class CompleteFn>
void UIHidersController::CountCompletion(std::int32_t& waiting, CompleteFn complete)
{
    // A child driven from elsewhere also raises its event; with no request waiting it is ignored,
    // so the count never goes negative.
    if (waiting < 1)
        return;
    // With three children the count runs 2, 1, 0 and the third event completes. It is already 0
    // when the callback runs, so a new request made there keeps its own count.
    if (--waiting == 0)
        complete();
}

void UIHidersController::Show(Callback onComplete)
{
    m_onShowCompleteCallback.Set(std::move(onComplete));
    DriveChildren(
        m_WaitingForHidersShowedCount, [](UIHider& hider) { hider.Show(Callback{}); },
        [this] { CompleteShow(m_onShowCompleteCallback); });
}

void UIHidersController::Hide(Callback onComplete)
{
    m_onHideCompleteCallback.Set(std::move(onComplete));
    DriveChildren(
        m_WaitingForHidersHidedCount, [](UIHider& hider) { hider.Hide(Callback{}); },
        [this] { CompleteHide(m_onHideCompleteCallback); });
}

void UIHidersController::ShowInstantly()
{
    // Otherwise the completion below would be handed the callback of an earlier Show.
    m_onShowCompleteCallback.Clear();
    DriveChildren(
        m_WaitingForHidersShowedCount, [](UIHider& hider) { hider.ShowInstantly(); },
        [this] { CompleteShow(m_onShowCompleteCallback); });
}

void UIHidersController::HideInstantly()
{
    m_onHideCompleteCallback.Clear();
    DriveChildren(
        m_WaitingForHidersHidedCount, [](UIHider& hider) { hider.HideInstantly(); },
        [this] { CompleteHide(m_onHideCompleteCallback); });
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
    CountCompletion(m_WaitingForHidersShowedCount, [this] { CompleteShow(m_onShowCompleteCallback); });
}

void UIHidersController::OnHiderHidedEvent(platform::BaseEventData*)
{
    CountCompletion(m_WaitingForHidersHidedCount, [this] { CompleteHide(m_onHideCompleteCallback); });
}
} // namespace Tandrel::Core::Utilities
