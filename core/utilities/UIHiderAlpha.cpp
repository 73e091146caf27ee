// UIHiderAlpha: the fade.
#include "core/utilities/UIHiderAlpha.h"

#include "core/utilities/MathHelper.h"

#include <cmath>

namespace Tandrel::Core::Utilities
{
void UIHiderAlpha::LookUpTarget()
{
    m_UiGroup = platform::Ref<platform::UiGroup>(GetComponent<platform::UiGroup>());
}

void UIHiderAlpha::InitialiseProgress()
{
    // Starting at the end that matches the stored target means no transition plays and no
    // completion event fires at creation.
    m_HidingProgress = m_IsHidden ? 1.0f : 0.0f;
    ApplyVisual();
}

void UIHiderAlpha::ApplyVisual()
{
    platform::UiGroup* group = m_UiGroup.Get();
    if (!group)
        return;
    float opacity = MathHelper::SmoothStep(m_HiddenAlpha, m_ShownAlpha, 1.0f - m_HidingProgress);
    // At the default power of 4 an eased opacity of 0.5 drops to 0.0625, while 0 and 1 stay as
    // they are.
    if (m_AlphaPower != 1.0f)
        opacity = std::pow(opacity, m_AlphaPower);
    group->SetAlpha(opacity);
    group->SetInteractable(!m_IsHidden);
    group->SetBlocksRaycasts(!m_IsHidden);
}
} // namespace Tandrel::Core::Utilities
