// Transform: an object's pose (local position, rotation, scale), its parent and its children.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class Transform final : public Component
{
public:
    // World pose, through the parents' poses (scale is multiplied per axis).
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 world, Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LossyScale() const;

    Vector3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 local);
    Quaternion LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quaternion local);
    Vector3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 scale);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    // Rotates by Euler degrees about the object's own axes (or the world's when inWorld).
    void Rotate(Vector3 eulerDegrees, bool inWorld = false);
    void Rotate(Vector3 axis, float degrees, bool inWorld = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);

    Transform* Parent() const { return m_Parent; }
    // Re-parents; keepWorldPose keeps the world pose (the local pose is recomputed). Null detaches.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const { return m_Children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return m_Children; }
    // Finds a descendant by a slash-separated path of names ("Armature/Hand"); null when absent.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // Set by every pose change; whoever reads it clears it.
    bool HasChanged() const { return m_HasChanged; }
    // Goes up with every change of this pose or of any pose above it (a parent's move, a re-parenting):
    // equal numbers mean the same world pose, without walking the parents.
    std::uint64_t PoseVersion() const { return m_PoseVersion; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }

private:
    friend class SceneObject;
    friend class World;
    void MarkChanged();
    // The world pose, folded from the parent's cached one; recomputed only after a change above or here.
    void RefreshWorldPose() const;

    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::One();
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    bool m_HasChanged = true;
    std::uint64_t m_PoseVersion = 0;
    // Set by MarkChanged on the transform and its whole subtree (it walks every child, stale or not); cleared
    // by the next read of the world pose.
    mutable bool m_WorldStale = true;
    mutable Vector3 m_WorldPosition;
    mutable Quaternion m_WorldRotation;
    mutable Vector3 m_WorldScale = Vector3::One();
};
} // namespace platform
