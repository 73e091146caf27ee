// VirtualCamera: one way of looking at the scene (follow a target at an offset, aim at another) that the
// CameraBrain shows when it has the highest priority.
//
// Each camera step every enabled virtual camera computes its pose, live or not, so a blend lands on a
// settled pose:
// - with a follow target: position = target position + offset (offset in world axes, or in the target's
//   axes with OffsetSpace::Target), approached with `damping`;
// - without one: its own transform's position (it may be parented or animated);
// - with a look-at target it aims at it (world up); without one it keeps its own transform's rotation.
// A camera with a follow or look-at target writes the result into its own transform.
#pragma once

#include "platform/camera/CameraPose.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Serialization.h"

#include <utility>

namespace platform
{
class Transform;

enum class OffsetSpace
{
    World,  // the offset is in world axes
    Target, // the offset turns with the follow target
};

template <> struct EnumNames<OffsetSpace>
{
    static constexpr bool available = true;
    static constexpr std::pair<OffsetSpace, const char*> values[] = {{OffsetSpace::World, "World"},
                                                                     {OffsetSpace::Target, "Target"}};
};

class VirtualCamera final : public Component
{
public:
    // The highest priority among enabled virtual cameras on active objects is shown.
    int Priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }

    Transform* Follow() const { return m_Follow.Get(); }
    void SetFollow(Transform* target) { m_Follow = target; }
    Transform* LookAt() const { return m_LookAt.Get(); }
    void SetLookAt(Transform* target) { m_LookAt = target; }
    Vector3 FollowOffset() const { return m_FollowOffset; }
    void SetFollowOffset(Vector3 offset) { m_FollowOffset = offset; }
    OffsetSpace GetOffsetSpace() const { return m_OffsetSpace; }
    void SetOffsetSpace(OffsetSpace space) { m_OffsetSpace = space; }
    float Damping() const { return m_Damping; }
    void SetDamping(float seconds) { m_Damping = seconds; }

    // The pose it asks for as of the last camera step (its own transform's pose before the first).
    CameraPose State() const;
    // Whether a brain is showing it (or blending to it).
    bool IsLive() const;

    // The camera step: follows, damps and aims for this frame of `deltaTime` seconds.
    void UpdateState(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("priority", &VirtualCamera::m_Priority);
        t.Field("follow", &VirtualCamera::m_Follow);
        t.Field("lookAt", &VirtualCamera::m_LookAt);
        t.Field("followOffset", &VirtualCamera::m_FollowOffset);
        t.Field("offsetSpace", &VirtualCamera::m_OffsetSpace);
        t.Field("damping", &VirtualCamera::m_Damping);
        t.Method("SetPriority", &VirtualCamera::SetPriority);
    }

private:
    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    Vector3 m_FollowOffset; // world units, from the follow target
    OffsetSpace m_OffsetSpace = OffsetSpace::World;
    float m_Damping = 0.0f; // seconds to close 99 % of the gap to the followed place; 0 follows rigidly

    CameraPose m_State;
    bool m_HasState = false; // the first step after enabling jumps to the target instead of damping
};
} // namespace platform
