// UIHiderAlpha: fades a UI group's opacity between hidden and shown and switches its input with the target.
#pragma once

#include "core/utilities/UIHiderProgress.h"

#include "platform/object/Ref.h"
#include "platform/ui/UiGroup.h"

namespace Tandrel::Core::Utilities
{
// Its object carries a UIHidersController (which drives it) and the UiGroup it fades; without the group
// only the visual is skipped. Input follows the target, not the progress: it goes off on the first frame of
// a hide, long before the element is invisible.
class UIHiderAlpha final : public UIHiderProgress<UIHiderAlpha>
{
public:
    template <class B> static void Reflect(B& t)
    {
        ReflectHider(t);
        t.Field("m_IsHidden", &UIHiderAlpha::m_IsHidden)
            .Field("m_ShowTime", &UIHiderAlpha::m_ShowTime)
            .Field("m_HideKoef", &UIHiderAlpha::m_HideKoef)
            .Field("m_HiddenAlpha", &UIHiderAlpha::m_HiddenAlpha)
            .Field("m_ShownAlpha", &UIHiderAlpha::m_ShownAlpha)
            .Field("m_UseUnscaledDeltaTime", &UIHiderAlpha::m_UseUnscaledDeltaTime)
            .Field("m_AlphaPower", &UIHiderAlpha::m_AlphaPower);
    }

private:
    friend class UIHiderProgress<UIHiderAlpha>;

    void LookUpTarget();
    void InitialiseProgress();
    void PrepareForUse() {}
    void ApplyVisual();

    bool m_IsHidden = true;             // the target, and the state it starts in
    float m_ShowTime = 0.3f;            // seconds for a full show
    float m_HideKoef = 1.0f;            // a full hide lasts m_ShowTime * m_HideKoef
    float m_HiddenAlpha = 0.0f;         // opacity when hidden
    float m_ShownAlpha = 1.0f;          // opacity when shown
    bool m_UseUnscaledDeltaTime = true; // real time: it also runs while the game is paused
    float m_AlphaPower = 4.0f;          // exponent applied to the eased opacity
    PendingCallback m_onShowCompleteCallback;
    PendingCallback m_onHideCompleteCallback;
    platform::Ref<platform::UiGroup> m_UiGroup;
    float m_HidingProgress = 0.0f; // 0 = fully shown, 1 = fully hidden
    float m_ShowSpeed = 0.0f;      // progress per second
    float m_HideSpeed = 0.0f;      // progress per second
};
} // namespace Tandrel::Core::Utilities
