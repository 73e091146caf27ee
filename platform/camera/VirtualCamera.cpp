// VirtualCamera: following, damping and aiming.
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraSystem.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

#include <cmath>

namespace platform
{
namespace
{
// Exponential approach: after `damping` seconds 1 % of the gap is left, whatever the frame times.
Vector3 Damp(Vector3 current, Vector3 target, float damping, float deltaTime)
{
    // Written as a negation so that NaN, like zero or less, follows rigidly.
    if (!(damping > 0.0f))
        return target;
    if (!(deltaTime > 0.0f))
        return current;
    constexpr float kLn100 = 4.60517019f;
    // With damping 1 and a 0.5 second frame, `keep` is 0.1; two such frames leave 0.01, the same
    // as a single one-second frame.
    float keep = std::exp(-deltaTime * kLn100 / damping);
    return target + (current - target) * keep;
}
} // namespace

CameraPose VirtualCamera::State() const
{
    if (m_HasState)
        return m_State;
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation()};
}

bool VirtualCamera::IsLive() const
{
    const CameraSystem* system = GetWorld().FindService<CameraSystem>();
    return system && system->IsLive(*this);
}

void VirtualCamera::UpdateState(float deltaTime)
{
    Transform& own = GetTransform();
    Transform* follow = m_Follow.Get();
    Transform* lookAt = m_LookAt.Get();

    Vector3 position = own.Position();
    if (follow)
    {
        Vector3 offset =
            m_OffsetSpace == OffsetSpace::Target ? follow->Rotation() * m_FollowOffset : m_FollowOffset;
        Vector3 desired = follow->Position() + offset;
        // Damps from the last computed pose, not the transform, so moving the transform from
        // outside does not disturb the follow.
        position = m_HasState ? Damp(m_State.position, desired, m_Damping, deltaTime) : desired;
    }
    Quaternion rotation = own.Rotation();
    if (lookAt)
    {
        // Aims from the damped position, so the target stays centred even while the camera lags
        // behind it.
        Vector3 toTarget = lookAt->Position() - position;
        // Standing on the target gives no direction: keep the last aim.
        if (toTarget.SqrMagnitude() > 1e-10f)
            rotation = Quaternion::LookRotation(toTarget);
        else if (m_HasState)
            rotation = m_State.rotation;
    }
    m_State = {position, rotation};
    m_HasState = true;
    // Without a target the transform is only read, which leaves it to its parent or animation.
    if (follow || lookAt)
        own.SetPositionAndRotation(position, rotation);
}

void VirtualCamera::OnEnable()
{
    // Forgets the old pose, so State() reads the transform until the next step and a camera
    // enabled again does not glide in from where it was last.
    m_HasState = false;
    if (auto* system = GetWorld().FindService<CameraSystem>())
        system->Add(*this);
}

void VirtualCamera::OnDisable()
{
    // The lookup gives null once the camera system has been destroyed, as its destructor clears
    // the service.
    if (auto* system = GetWorld().FindService<CameraSystem>())
        system->Remove(*this);
}
} // namespace platform
