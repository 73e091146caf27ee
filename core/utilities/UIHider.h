// UIHider: the contract of everything that animates a UI element between shown and hidden and reports
// when it gets there.
#pragma once

#include "core/utilities/PendingCallback.h"

#include "platform/object/Component.h"
#include "platform/ui/BaseEventData.h"
#include "platform/ui/SceneEvent.h"

namespace Tandrel::Core::Utilities
{
class UIHider : public platform::Component
{
protected:
    // Whether a concrete hider's progress sits at its target's end, so its frame step has nothing to do.
    // NOTE: kept first, beside the engine's own flags, so that the idle check stays in the cache line the
    // engine's walk already reads; the group controller, which has no frame step, leaves it alone.
    bool m_IsAtRest = false;

public:
    using Callback = PendingCallback::Callback;
    // Listeners get a record made for the world's current event system that selects the hider's object;
    // it is valid for the call only.
    using Event = platform::SceneEvent<platform::BaseEventData*>;

    // Fires whenever a hide completes.
    Event HidedEvent;
    // Fires whenever a show completes.
    Event ShowedEvent;

    // Starts showing. A completed show fires ShowedEvent, then calls `onComplete` (which may be empty);
    // a hider already shown completes inside the call.
    virtual void Show(Callback onComplete) = 0;
    // Starts hiding, the mirror of Show, with HidedEvent.
    virtual void Hide(Callback onComplete) = 0;
    // Jump to the end state and fire the event; no callback is called.
    virtual void ShowInstantly() = 0;
    virtual void HideInstantly() = 0;

protected:
    // What every hider's Reflect starts with: the events as stored fields (their persistent listeners),
    // and the instant operations for scene data to call.
    template <class B> static void ReflectHider(B& t)
    {
        t.Field("HidedEvent", &UIHider::HidedEvent).Field("ShowedEvent", &UIHider::ShowedEvent);
        t.Method("ShowInstantly", &UIHider::ShowInstantly).Method("HideInstantly", &UIHider::HideInstantly);
    }

    // Completion: the event with a fresh record selecting this object, then the pending callback, whose
    // slot is cleared after the call.
    void CompleteShow(PendingCallback& callback) { Complete(ShowedEvent, callback); }
    void CompleteHide(PendingCallback& callback) { Complete(HidedEvent, callback); }

private:
    void Complete(Event& event, PendingCallback& callback);
};
} // namespace Tandrel::Core::Utilities
