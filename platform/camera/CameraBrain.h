// CameraBrain: sits on the main camera and places it each frame where the winning virtual camera looks
// from, blending when the winner changes, with the active impulses' shake on top.
//
// The winner is the enabled virtual camera on an active object with the highest priority; among equals,
// the one enabled (or activated) last. A change of winner blends from the pose shown so far to the new
// camera's pose over `defaultBlend` seconds of game time, eased in and out (0 cuts); the first camera the
// brain ever shows is cut to. With no virtual camera the brain leaves the camera where others put it and
// only adds the shake.
#pragma once

#include "platform/camera/CameraPose.h"
#include "platform/camera/Impulse.h"
#include "platform/object/Component.h"

namespace platform
{
class CameraSystem;
class VirtualCamera;

class CameraBrain final : public Component
{
public:
    float DefaultBlend() const { return m_DefaultBlend; }
    void SetDefaultBlend(float seconds) { m_DefaultBlend = seconds; }

    // The virtual camera shown (or blended to); null when there is none.
    VirtualCamera* ActiveVirtualCamera() const { return m_Live.Get(); }
    bool IsBlending() const { return m_Blending; }
    // The pose placed this frame before the shake was added.
    CameraPose Output() const { return m_Output; }

    // The camera step: picks `winner`, advances the blend by `deltaTime` and places the camera.
    void Step(VirtualCamera* winner, float deltaTime, const ShakeOffset& shake);

    void OnEnable() override;
    void OnDisable() override;

    template <class B> static void Reflect(B& t) { t.Field("defaultBlend", &CameraBrain::m_DefaultBlend); }

private:
    void ChangeWinner(VirtualCamera* winner);
    CameraPose BasePose(float deltaTime);
    // The camera's pose without the shake this brain added last step.
    CameraPose UnshakenPose() const;
    void Place(const CameraPose& base, const ShakeOffset& shake);

    float m_DefaultBlend = 0.5f; // seconds from one virtual camera to the next; 0 cuts

    Ref<VirtualCamera> m_Live;
    CameraPose m_Output;
    bool m_HasOutput = false; // a virtual camera has been shown, so a change blends rather than cuts
    bool m_Blending = false;
    CameraPose m_BlendFrom;
    double m_BlendElapsed = 0.0;
    float m_BlendDuration = 0.0f;
    // What was added to the transform last step, taken off again before the pose is read back.
    ShakeOffset m_AppliedShake;
};
} // namespace platform
