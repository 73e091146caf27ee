// Volume: the base of the box and sphere shapes that physics tests for touches (solid or trigger).
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

#include <cstdint>

namespace platform
{
class PhysicsWorld;
class RigidBody;

namespace physics_detail
{
struct VolumeRecord;
class BulletScene;
} // namespace physics_detail

enum class VolumeShape
{
    Box,
    Sphere
};

// A volume follows its object's world pose (scale included). Switched on and off by its enabled flag:
// switching it off, deactivating or destroying its object ends its touches (each raises one exit) and it
// raises nothing more until it is switched on again. It is moved by the nearest rigid body on its object
// or a parent; without one it stands still, and two volumes that both stand still are never tested.
class Volume : public Component
{
public:
    ~Volume() override;

    // A trigger reports touches (enter, stay, exit) and never pushes anything.
    bool IsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger) { m_IsTrigger = trigger; }
    // Offset of the shape's centre from the object's origin, in the object's own (scaled) space.
    Vector3 Center() const { return m_Center; }
    void SetCenter(Vector3 center) { m_Center = center; }

    // The enabled rigid body on this object or its nearest parent that has one; null when it stands still.
    RigidBody* AttachedRigidBody() const;
    // Our own id for ordering contacts; 0 until a physics world first takes the volume in.
    std::uint64_t VolumeId() const { return m_VolumeId; }

    virtual VolumeShape Shape() const = 0;
    // The shape's size in the object's own space: a box's edge lengths, a sphere's (radius, radius, radius).
    virtual Vector3 ShapeSize() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool m_IsTrigger = false; // = false
    Vector3 m_Center;         // = (0, 0, 0)

private:
    friend class PhysicsWorld;
    friend class physics_detail::BulletScene;

    PhysicsWorld* m_Physics = nullptr; // the world it is registered with
    physics_detail::VolumeRecord* m_Record = nullptr;
    std::uint64_t m_VolumeId = 0;
    std::uint32_t m_Registration = 0; // counts registrations, so stale events can tell a new one apart
};
} // namespace platform
