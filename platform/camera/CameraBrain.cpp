// CameraBrain: choosing, blending and placing.
#include "platform/camera/CameraBrain.h"

#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

namespace platform
{
namespace
{
float EaseInOut(float t)
{
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

void CameraBrain::OnEnable()
{
    if (auto* system = GetWorld().FindService<CameraSystem>())
        system->Add(*this);
}

void CameraBrain::OnDisable()
{
    if (auto* system = GetWorld().FindService<CameraSystem>())
        system->Remove(*this);
}

void CameraBrain::Step(VirtualCamera* winner, float deltaTime, const ShakeOffset& shake)
{
    if (winner != m_Live.Get())
        ChangeWinner(winner);
    // With nothing to show and nothing shaking, the camera is left to whoever moves it.
    if (!m_Live && shake.IsZero() && m_AppliedShake.IsZero())
        return;
    Place(BasePose(deltaTime), shake);
}

void CameraBrain::ChangeWinner(VirtualCamera* winner)
{
    // After a stretch with no virtual camera, others may have moved the camera: start from where it is.
    CameraPose from = m_Live ? m_Output : UnshakenPose();
    m_Live = winner;
    // Blending needs somewhere to start: a pose shown before, and a camera to blend to.
    m_Blending = winner && m_HasOutput && m_DefaultBlend > 0.0f;
    m_BlendFrom = from;
    m_BlendElapsed = 0.0;
    m_BlendDuration = m_DefaultBlend;
}

CameraPose CameraBrain::UnshakenPose() const
{
    const Transform& t = GetTransform();
    CameraPose pose{t.Position() - m_AppliedShake.position, t.Rotation()};
    if (m_AppliedShake.eulerDegrees != Vector3::Zero())
        pose.rotation = pose.rotation * Quaternion::Euler(m_AppliedShake.eulerDegrees).Inverse();
    return pose;
}

CameraPose CameraBrain::BasePose(float deltaTime)
{
    VirtualCamera* live = m_Live.Get();
    if (!live)
    {
        // Nobody to follow: shake the camera where it stands.
        m_Blending = false;
        return m_Output = UnshakenPose();
    }
    CameraPose target = live->State();
    m_HasOutput = true;
    if (!m_Blending)
        return m_Output = target;
    // The frame that sees the change is the blend's first step. The tolerance keeps float frame times
    // that add up to the blend time from leaving the blend a hair short of its end.
    m_BlendElapsed += deltaTime > 0.0f ? deltaTime : 0.0f;
    if (m_BlendElapsed + 1e-6 >= m_BlendDuration)
    {
        m_Blending = false;
        return m_Output = target;
    }
    float t = EaseInOut(static_cast<float>(m_BlendElapsed / m_BlendDuration));
    m_Output = {Vector3::LerpUnclamped(m_BlendFrom.position, target.position, t),
                Quaternion::Slerp(m_BlendFrom.rotation, target.rotation, t)};
    return m_Output;
}

void CameraBrain::Place(const CameraPose& base, const ShakeOffset& shake)
{
    CameraPose placed = base;
    if (!shake.IsZero())
    {
        placed.position += shake.position;
        placed.rotation = base.rotation * Quaternion::Euler(shake.eulerDegrees);
    }
    m_AppliedShake = shake;
    GetTransform().SetPositionAndRotation(placed.position, placed.rotation);
}
} // namespace platform
