// UIHiderProgress: the progress mechanism the concrete hiders share. One number per hider runs from 0 (fully
// shown) to 1 (fully hidden) toward the target, once a frame; arriving at either end completes.
//
// Each concrete hider (Self) declares its own fields in its own order and gives this template friend
// access to the common ones (m_IsHidden, m_ShowTime, m_HideKoef, m_UseUnscaledDeltaTime, the two pending
// callbacks, m_HidingProgress, m_ShowSpeed, m_HideSpeed), plus four steps:
//   LookUpTarget()        at creation: find the UI component it drives
//   InitialiseProgress()  at creation, after the speeds: set the progress and apply the visual (or not)
//   PrepareForUse()       before any operation that reads or writes the progress or the visual
//   ApplyVisual()         turn the progress and the target into what is seen
// A hider whose own code changes the progress or the target outside these operations calls Settle()
// afterwards, so that the frame step knows whether there is anything to do.
#pragma once

#include "core/utilities/UIHiderStep.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

#include <limits>
#include <utility>

namespace Tandrel::Core::Utilities
{
template <class Self> class UIHiderProgress : public UIHiderStep
{
public:
    // So large that any frame with a time step finishes the transition; kept finite so that a zero time
    // step never turns the progress into a NaN.
    static constexpr float kInstantSpeed = std::numeric_limits<float>::max();

    float HidingProgress() const { return self().m_HidingProgress; }
    bool IsTotallyHidden() const { return HidingProgress() >= 1.0f; }
    bool IsTotallyShown() const { return HidingProgress() <= 0.0f; }

    void Show(Callback onComplete) override
    {
        Self& s = self();
        s.PrepareForUse();
        s.m_onShowCompleteCallback.Set(std::move(onComplete));
        s.m_IsHidden = false;
        if (s.m_HidingProgress <= 0.0f)
            CompleteShow(s.m_onShowCompleteCallback);
        Settle();
    }

    void Hide(Callback onComplete) override
    {
        Self& s = self();
        s.PrepareForUse();
        s.m_onHideCompleteCallback.Set(std::move(onComplete));
        s.m_IsHidden = true;
        if (s.m_HidingProgress >= 1.0f)
            CompleteHide(s.m_onHideCompleteCallback);
        Settle();
    }

    void ShowInstantly() override
    {
        Self& s = self();
        s.PrepareForUse();
        s.m_onShowCompleteCallback.Clear();
        s.m_HidingProgress = 0.0f;
        s.m_IsHidden = false;
        s.ApplyVisual();
        CompleteShow(s.m_onShowCompleteCallback);
        Settle();
    }

    void HideInstantly() override
    {
        Self& s = self();
        s.PrepareForUse();
        s.m_onHideCompleteCallback.Clear();
        s.m_HidingProgress = 1.0f;
        s.m_IsHidden = true;
        s.ApplyVisual();
        CompleteHide(s.m_onHideCompleteCallback);
        Settle();
    }

    // Changes the target without giving a callback; pending callbacks stay. With resetProgress the
    // transition restarts from the opposite end. The current target does nothing, even with a reset.
    void SetHidden(bool isHidden, bool resetProgress)
    {
        Self& s = self();
        if (isHidden == s.m_IsHidden)
            return;
        s.PrepareForUse();
        s.m_IsHidden = isHidden;
        if (resetProgress)
        {
            s.m_HidingProgress = isHidden ? 0.0f : 1.0f;
            s.ApplyVisual();
        }
        Settle();
    }

    // Speeds are fixed here: later changes of the show time or the hide factor have no effect.
    void Awake() override
    {
        Self& s = self();
        s.LookUpTarget();
        s.m_ShowSpeed = s.m_ShowTime > 0.0f ? Finite(1.0f / s.m_ShowTime) : kInstantSpeed;
        s.m_HideSpeed = s.m_HideKoef > 0.0f ? Finite(s.m_ShowSpeed / s.m_HideKoef) : s.m_ShowSpeed;
        s.InitialiseProgress();
        Settle();
    }

protected:
    void Step() override
    {
        Advance(FrameTime());
        Settle();
    }

    // Every operation ends here, after whatever its completion listeners did, so the flag always
    // follows the target and the progress.
    void Settle()
    {
        const Self& s = self();
        m_IsAtRest = s.m_IsHidden ? s.m_HidingProgress >= 1.0f : s.m_HidingProgress <= 0.0f;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }

    static float Finite(float speed) { return speed < kInstantSpeed ? speed : kInstantSpeed; }

    float FrameTime() const
    {
        const auto* time = GetWorld().template FindService<platform::Time>();
        if (!time)
            return 0.0f;
        return self().m_UseUnscaledDeltaTime ? time->UnscaledDeltaTime() : time->DeltaTime();
    }

    // Completion listeners run before the visual, which reads the target they leave.
    void Advance(float dt)
    {
        Self& s = self();
        if (s.m_IsHidden)
        {
            s.m_HidingProgress += dt * s.m_HideSpeed;
            if (s.m_HidingProgress >= 1.0f)
            {
                s.m_HidingProgress = 1.0f;
                CompleteHide(s.m_onHideCompleteCallback);
            }
        }
        else
        {
            s.m_HidingProgress -= dt * s.m_ShowSpeed;
            if (s.m_HidingProgress <= 0.0f)
            {
                s.m_HidingProgress = 0.0f;
                CompleteShow(s.m_onShowCompleteCallback);
            }
        }
        s.ApplyVisual();
    }
};
} // namespace Tandrel::Core::Utilities
