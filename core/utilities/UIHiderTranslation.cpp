// UIHiderTranslation: the slide, its bounce and the capture of the shown place.
#include "core/utilities/UIHiderTranslation.h"

#include "core/utilities/MathHelper.h"

#include "platform/math/Mathf.h"
#include "platform/object/Transform.h"

namespace Tandrel::Core::Utilities
{
void UIHiderTranslation::Start()
{
    PrepareForUse();
    Settle();
}

void UIHiderTranslation::LookUpTarget()
{
    m_UiRect = platform::Ref<platform::UiRect>(GetComponent<platform::UiRect>());
}

// NOTE: every operation runs this first, not only the first frame and the instant ones: a hide asked for
// before the first frame would otherwise be overtaken by the starting progress (landing hidden without ever
// completing), and a SetHidden would lay the element out from places not captured yet.
void UIHiderTranslation::PrepareForUse()
{
    if (m_Inited)
        return;
    if (const platform::UiRect* rect = m_UiRect.Get())
        m_ShowPosition = rect->GetTransform().LocalPosition();
    m_Inited = true;
    m_HidingProgress = m_IsHidden ? 1.0f : 0.0f;
    m_HidePosition = m_ShowPosition + m_HideShift;
    ApplyVisual();
}

void UIHiderTranslation::ApplyVisual()
{
    platform::UiRect* rect = m_UiRect.Get();
    if (!rect)
        return;
    const float shown = 1.0f - m_HidingProgress;
    const float t = platform::Mathf::Clamp01(MathHelper::SmoothStep(0.0f, 1.0f, shown));
    platform::Vector3 position = m_HidePosition + (m_ShowPosition - m_HidePosition) * t;
    if (!m_IsHidden)
    {
        const float bump =
            MathHelper::LerpInvParabolaSmooth(platform::Mathf::Clamp01((shown - 0.25f) / 0.75f));
        position = position - m_HideShift * (bump * m_BouncyKoef);
    }
    rect->GetTransform().SetLocalPosition(position);
}
} // namespace Tandrel::Core::Utilities
