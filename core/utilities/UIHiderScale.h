// UIHiderScale: scales a UI rect between a hidden and a shown scale, with a bounce on the way in.
#pragma once

#include "core/utilities/UIHiderProgress.h"

#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiRect.h"

namespace Tandrel::Core::Utilities
{
// Its object carries a UIHidersController (which drives it) and the UiRect it scales. While showing, the
// scale overshoots: the factor stays 1 for the first quarter, peaks at 1 + m_BouncyKoef five eighths of the
// way and settles at exactly m_MaxScale. Hiding has no bounce.
class UIHiderScale final : public UIHiderProgress<UIHiderScale>
{
public:
    template <class B> static void Reflect(B& t)
    {
        ReflectHider(t);
        t.Field("m_IsHidden", &UIHiderScale::m_IsHidden)
            .Field("m_ShowTime", &UIHiderScale::m_ShowTime)
            .Field("m_HideKoef", &UIHiderScale::m_HideKoef)
            .Field("m_MinScale", &UIHiderScale::m_MinScale)
            .Field("m_MaxScale", &UIHiderScale::m_MaxScale)
            .Field("m_BouncyKoef", &UIHiderScale::m_BouncyKoef)
            .Field("m_UseUnscaledDeltaTime", &UIHiderScale::m_UseUnscaledDeltaTime);
    }

private:
    friend class UIHiderProgress<UIHiderScale>;

    void LookUpTarget();
    void InitialiseProgress();
    void PrepareForUse() {}
    void ApplyVisual();

    bool m_IsHidden = true;                         // the target, and the state it starts in
    float m_ShowTime = 0.5f;                        // seconds for a full show
    float m_HideKoef = 1.0f;                        // a full hide lasts m_ShowTime * m_HideKoef
    platform::Vector3 m_MinScale{0.0f, 0.0f, 0.0f}; // local scale when hidden
    platform::Vector3 m_MaxScale{1.0f, 1.0f, 1.0f}; // local scale when shown
    float m_BouncyKoef = 0.4f;                      // strength of the overshoot while showing
    bool m_UseUnscaledDeltaTime = true;             // real time: it also runs while the game is paused
    PendingCallback m_onShowCompleteCallback;
    PendingCallback m_onHideCompleteCallback;
    platform::Ref<platform::UiRect> m_UiRect;
    float m_HidingProgress = 0.0f; // 0 = fully shown, 1 = fully hidden
    float m_ShowSpeed = 0.0f;      // progress per second
    float m_HideSpeed = 0.0f;      // progress per second
};
} // namespace Tandrel::Core::Utilities
