// UIHiderTranslation: slides a UI rect by a fixed shift between its laid-out place and a hidden place, with
// a bounce on the way in.
#pragma once

#include "core/utilities/UIHiderProgress.h"

#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiRect.h"

namespace Tandrel::Core::Utilities
{
// Its object carries a UIHidersController (which drives it) and the UiRect it moves. The shown place is the
// rect's local position when the hider is first used: before its first frame, or at the first operation
// asked of it if that comes earlier, so the element must be laid out at its shown place by then. While
// showing it overshoots past the shown place, away from the hidden side.
class UIHiderTranslation final : public UIHiderProgress<UIHiderTranslation>
{
public:
    void Start() override;

    template <class B> static void Reflect(B& t)
    {
        ReflectHider(t);
        t.Field("m_IsHidden", &UIHiderTranslation::m_IsHidden)
            .Field("m_ShowTime", &UIHiderTranslation::m_ShowTime)
            .Field("m_HideKoef", &UIHiderTranslation::m_HideKoef)
            .Field("m_HideShift", &UIHiderTranslation::m_HideShift)
            .Field("m_BouncyKoef", &UIHiderTranslation::m_BouncyKoef)
            .Field("m_UseUnscaledDeltaTime", &UIHiderTranslation::m_UseUnscaledDeltaTime);
    }

private:
    friend class UIHiderProgress<UIHiderTranslation>;

    void LookUpTarget();
    // The progress waits for the shown place to be captured.
    void InitialiseProgress() {}
    void PrepareForUse();
    void ApplyVisual();

    bool m_IsHidden = true;                            // the target, and the state it starts in
    float m_ShowTime = 0.3f;                           // seconds for a full show
    float m_HideKoef = 1.0f;                           // a full hide lasts m_ShowTime * m_HideKoef
    platform::Vector3 m_HideShift{0.0f, 100.0f, 0.0f}; // from the shown to the hidden place, local units
    float m_BouncyKoef = 0.2f;                         // strength of the overshoot while showing
    bool m_UseUnscaledDeltaTime = true;                // real time: it also runs while the game is paused
    PendingCallback m_onShowCompleteCallback;
    PendingCallback m_onHideCompleteCallback;
    platform::Ref<platform::UiRect> m_UiRect;
    float m_HidingProgress = 0.0f; // 0 = fully shown, 1 = fully hidden; 0 until the first use
    platform::Vector3 m_HidePosition;
    platform::Vector3 m_ShowPosition;
    float m_ShowSpeed = 0.0f; // progress per second
    float m_HideSpeed = 0.0f; // progress per second
    bool m_Inited = false;    // the two places and the starting progress are set
};
} // namespace Tandrel::Core::Utilities
