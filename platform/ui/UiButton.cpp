// UiButton: whether it may click, and the click itself.
#include "platform/ui/UiButton.h"

#include "platform/object/SceneObject.h"
#include "platform/ui/UiGroup.h"

namespace platform
{
bool UiButton::IsInteractable() const
{
    return m_Interactable && IsActiveAndEnabled() && UiGroup::StateOf(Object()).interactable;
}

bool UiButton::Click()
{
    if (!IsInteractable())
        return false;
    m_OnClick.Invoke();
    return true;
}
} // namespace platform
