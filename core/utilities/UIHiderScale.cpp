// UIHiderScale: the scale and its bounce.
#include "core/utilities/UIHiderScale.h"

#include "core/utilities/MathHelper.h"

#include "platform/math/Mathf.h"
#include "platform/object/Transform.h"

namespace Tandrel::Core::Utilities
{
// Looks up the UiRect to scale, sets the starting progress from m_IsHidden, and turns progress
// into a local scale each time ApplyVisual runs. Without a UiRect nothing is drawn.
void UIHiderScale::LookUpTarget()
{
    m_UiRect = platform::Ref<platform::UiRect>(GetComponent<platform::UiRect>());
}

void UIHiderScale::InitialiseProgress()
{
    m_HidingProgress = m_IsHidden ? 1.0f : 0.0f;
    ApplyVisual();
}

void UIHiderScale::ApplyVisual()
{
    platform::UiRect* rect = m_UiRect.Get();
    if (!rect)
        return;
    const float shown = 1.0f - m_HidingProgress;
    platform::Vector3 scale{MathHelper::SmoothStep(m_MinScale.x, m_MaxScale.x, shown),
                            MathHelper::SmoothStep(m_MinScale.y, m_MaxScale.y, shown),
                            MathHelper::SmoothStep(m_MinScale.z, m_MaxScale.z, shown)};
    if (!m_IsHidden)
    {
        // The clamp keeps the bump's input at 0 until shown passes 0.25. A progress of 0.4 gives
        // shown 0.6, so the input is 0.35 / 0.75, about 0.47.
        const float bump =
            MathHelper::LerpInvParabolaSmooth(platform::Mathf::Clamp01((shown - 0.25f) / 0.75f));
        scale = scale * (1.0f + bump * m_BouncyKoef);
    }
    rect->GetTransform().SetLocalScale(scale);
}
} // namespace Tandrel::Core::Utilities
