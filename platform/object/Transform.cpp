// Transform pose arithmetic and parenting.
#include "platform/object/Transform.h"

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <algorithm>

namespace platform
{
namespace
{
// Treats each transform's local pose as the source and derives its world pose on demand. The local
// setters store a value and call MarkChanged, which flags the whole subtree stale; the world
// getters call RefreshWorldPose, which brings the parent's cached pose up to date before folding
// it in. World setters convert their input into the parent's space and then go through the local
// setters.
Vector3 SafeInverse(Vector3 s)
{
    // A zero axis yields 0 instead of infinity, so scale (2, 0, 4) inverts to (0.5, 0, 0.25).
    auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
} // namespace

void Transform::RefreshWorldPose() const
{
    // A fresh pose implies fresh poses above it, because MarkChanged flags everything below a
    // change, so no walk up is needed.
    if (!m_WorldStale)
        return;
    if (!m_Parent)
    {
        m_WorldPosition = m_LocalPosition;
        m_WorldRotation = m_LocalRotation;
        m_WorldScale = m_LocalScale;
    }
    else
    {
        // The same arithmetic, in the same order, as composing through the parents one at a time.
        m_Parent->RefreshWorldPose();
        // The local offset is scaled before it is rotated: a parent at (10, 0, 0) with scale 2 and
        // no rotation puts local (3, 0, 0) at (16, 0, 0).
        m_WorldPosition = m_Parent->m_WorldPosition +
                          m_Parent->m_WorldRotation * Vector3::Scale(m_Parent->m_WorldScale, m_LocalPosition);
        m_WorldRotation = m_Parent->m_WorldRotation * m_LocalRotation;
        m_WorldScale = Vector3::Scale(m_Parent->m_WorldScale, m_LocalScale);
    }
    m_WorldStale = false;
}

Vector3 Transform::Position() const
{
    RefreshWorldPose();
    return m_WorldPosition;
}

void Transform::SetPosition(Vector3 world)
{
    SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const
{
    RefreshWorldPose();
    return m_WorldRotation;
}

void Transform::SetRotation(Quaternion world)
{
    // World rotation is parent * local, so the parent's inverse must go on the left; normalizing
    // keeps rounding error from building up over repeated turns.
    SetLocalRotation(m_Parent ? (m_Parent->Rotation().Inverse() * world).Normalized() : world.Normalized());
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion rotation)
{
    SetPosition(world);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const
{
    RefreshWorldPose();
    return m_WorldScale;
}

void Transform::SetLocalPosition(Vector3 local)
{
    m_LocalPosition = local;
    MarkChanged();
}

void Transform::SetLocalRotation(Quaternion local)
{
    m_LocalRotation = local;
    MarkChanged();
}

void Transform::SetLocalScale(Vector3 scale)
{
    m_LocalScale = scale;
    MarkChanged();
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    RefreshWorldPose();
    return m_WorldPosition + m_WorldRotation * Vector3::Scale(m_WorldScale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    RefreshWorldPose();
    // Undoes TransformPoint in reverse order: translation, rotation, then scale. A local axis
    // whose world scale is 0 comes back as 0.
    return Vector3::Scale(SafeInverse(m_WorldScale), m_WorldRotation.Inverse() * (world - m_WorldPosition));
}

void Transform::Rotate(Vector3 eulerDegrees, bool inWorld)
{
    Quaternion delta = Quaternion::Euler(eulerDegrees);
    // Multiplying delta on the left turns about world axes, on the right about the object's own.
    if (inWorld)
        SetRotation(delta * Rotation());
    else
        SetLocalRotation((m_LocalRotation * delta).Normalized());
}

void Transform::Rotate(Vector3 axis, float degrees, bool inWorld)
{
    Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    if (inWorld)
        SetRotation(delta * Rotation());
    else
        SetLocalRotation((m_LocalRotation * delta).Normalized());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees)
{
    Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    // With point (1, 0, 0), position (3, 0, 0) and 180 degrees about Y, the offset (2, 0, 0)
    // becomes (-2, 0, 0) and the position (-1, 0, 0).
    SetPosition(point + delta * (Position() - point));
    SetRotation(delta * Rotation());
}

void Transform::SetParent(Transform* parent, bool keepWorldPose)
{
    if (parent == m_Parent)
        return;
    assert(!parent || (parent != this && !parent->IsChildOf(*this)));
    // A cycle would keep the upward walks and MarkChanged from ever ending, so such a request
    // leaves the hierarchy as it was.
    if (parent && (parent == this || parent->IsChildOf(*this)))
        return;

    // The world pose must be read before the links change, since afterwards it would be derived
    // through the new parent.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    if (m_Parent)
    {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_Parent = parent;
    if (parent)
        parent->m_Children.push_back(this);

    if (keepWorldPose)
    {
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 gives local 3; a parent axis of 0 gives local 0.
        m_LocalScale = Vector3::Scale(worldScale, SafeInverse(parentScale));
        SetRotation(worldRotation);
        SetPosition(worldPosition);
    }
    // Without keepWorldPose the local values stay put, yet the world pose now depends on another
    // parent and must be marked stale.
    MarkChanged();
    Object().OnParentChanged();
}

Transform* Transform::Find(const std::string& path) const
{
    const Transform* current = this;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        // For "Armature/Hand" the first slash is at 8, so this takes "Armature", and the next pass
        // starts at 9 and takes "Hand".
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : current->m_Children)
        {
            if (child->Object().Name() == name)
            {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
        if (slash == std::string::npos)
            return const_cast<Transform*>(current);
        start = slash + 1;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor)
            return true;
    return false;
}

Transform& Transform::Root()
{
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return *t;
}

void Transform::MarkChanged()
{
    m_HasChanged = true;
    m_WorldStale = true;
    ++m_PoseVersion;
    // Descends even into children that are already stale, because their pose versions must still
    // go up.
    for (Transform* child : m_Children)
        child->MarkChanged();
}
} // namespace platform
