// Bouncer3D: a one-shot uniform scale bounce played from an animation curve.
#pragma once

#include "platform/animation/AnimationCurve.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace Tandrel::Core::Utilities
{
// While a bounce runs, the object's local scale is replaced by (s, s, s) with s = 1 + (curve - 1) *
// m_ValueScale; the pose at progress 1 stays after it ends. Runs on scaled frame time.
class Bouncer3D : public platform::Component
{
public:
    // Starts a bounce, or restarts the running one from the beginning.
    void StartBounce();
    // Applies the pose for a progress in [0, 1]; callers may scrub the bounce by hand.
    void UpdateProgress(float progress);
    bool IsBounceFinished() const { return m_ProgressTimer >= m_AnimationTime; }
    // Progress of the current (or last) bounce, in [0, 1].
    float BounceProgress() const;
    const platform::AnimationCurve& ScaleCurve() const { return m_ScaleCurve; }

    void Start() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_ScaleCurve", &Bouncer3D::m_ScaleCurve);
        t.Field("m_AnimationTime", &Bouncer3D::m_AnimationTime);
        t.Field("m_ValueScale", &Bouncer3D::m_ValueScale);
        t.Method("StartBounce", &Bouncer3D::StartBounce);
        t.Method("UpdateProgress", &Bouncer3D::UpdateProgress);
    }

private:
    platform::AnimationCurve m_ScaleCurve; // scale over progress 0..1; no default curve
    float m_AnimationTime = 1.0f;          // seconds for one bounce
    float m_ValueScale = 1.0f;             // multiplies the curve's deviation from 1
    float m_ProgressTimer = 0.0f;          // seconds since the bounce started
    bool m_IsRunning = false;
    platform::Ref<platform::Transform> m_Transform;
};
} // namespace Tandrel::Core::Utilities
