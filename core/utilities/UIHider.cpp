// UIHider: the completion every hider shares.
#include "core/utilities/UIHider.h"

#include "platform/object/World.h"
#include "platform/ui/EventSystem.h"

namespace Tandrel::Core::Utilities
{
void UIHider::Complete(Event& event, PendingCallback& callback)
{
    // Without an event system the record selects nothing, but the completion still reaches everyone.
    platform::BaseEventData data(platform::EventSystem::Current(GetWorld()));
    data.SetSelectedObject(&Object());
    event.Invoke(&data);
    callback.CallAndClear();
}
} // namespace Tandrel::Core::Utilities
