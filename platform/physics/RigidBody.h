// RigidBody: lets physics move an object's volumes (dynamic), or moves them where the game puts it
// (kinematic).
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

#include <optional>

namespace platform
{
class PhysicsWorld;

namespace physics_detail
{
struct BodyRecord;
class BulletScene;
} // namespace physics_detail

enum class ForceMode
{
    Force,         // newtons, over the next step
    Acceleration,  // metres per second squared, over the next step, whatever the mass
    Impulse,       // newton seconds, at once: changes the velocity by impulse / mass
    VelocityChange // metres per second, at once, whatever the mass
};

// A dynamic body is moved by gravity, forces and contacts, and its pose is written back to its object after
// every step. A kinematic one goes where its object's transform (or MovePosition) puts it and pushes dynamic
// bodies out of its way. Requests made between steps (forces, velocities, moves) take effect at the next
// step.
class RigidBody final : public Component
{
public:
    ~RigidBody() override;

    float Mass() const { return m_Mass; }
    void SetMass(float kilograms) { m_Mass = kilograms; }
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool on) { m_UseGravity = on; }
    // Either switch starts the body from rest: a kinematic body stops, a released one falls from rest.
    bool IsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    // Continuous collision detection for small fast bodies (a thrown stick, a bullet): they cannot pass
    // through a volume between two steps, triggers included.
    bool IsContinuous() const { return m_Continuous; }
    void SetContinuous(bool on) { m_Continuous = on; }
    // Debris touches the scenery, volumes and every other body, but never other debris: loose pieces that
    // need not pile on each other cost the step far less.
    bool IsDebris() const { return m_IsDebris; }
    void SetIsDebris(bool debris) { m_IsDebris = debris; }

    // Metres per second. For a kinematic body, how far its last step moved it, per second.
    Vector3 Velocity() const { return m_Velocity; }
    void SetVelocity(Vector3 velocity) { m_Velocity = velocity; }
    // A dynamic body that carries no trigger falls asleep once it has rested a while: the step skips it
    // until something wakes it (a push, a velocity or a move of its own, or a body that runs into it).
    bool IsSleeping() const { return m_Sleeping; }
    // Radians per second about each world axis.
    Vector3 AngularVelocity() const { return m_AngularVelocity; }
    void SetAngularVelocity(Vector3 radiansPerSecond) { m_AngularVelocity = radiansPerSecond; }
    // The object's world pose.
    Vector3 Position() const;
    Quaternion Rotation() const;

    // Ignored by a kinematic body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Moves the body to a world position at the next step: a kinematic body travels there (pushing dynamic
    // bodies and sweeping its volumes when continuous), a dynamic one is put there.
    void MovePosition(Vector3 position) { m_MoveTarget = position; }

    void OnEnable() override;
    void OnDisable() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("mass", &RigidBody::m_Mass)
            .Field("useGravity", &RigidBody::m_UseGravity)
            .Field("isKinematic", &RigidBody::m_IsKinematic)
            .Field("continuous", &RigidBody::m_Continuous)
            .Field("isDebris", &RigidBody::m_IsDebris);
    }

private:
    friend class PhysicsWorld;
    friend class physics_detail::BulletScene;

    // Bullet needs a positive mass; a zero or negative one in the data is taken as this.
    static constexpr float kMinMass = 1e-4f;
    float EffectiveMass() const { return m_Mass > kMinMass ? m_Mass : kMinMass; }

    float m_Mass = 1.0f;        // = 1 kilogram
    bool m_UseGravity = true;   // = true
    bool m_IsKinematic = false; // = false
    bool m_Continuous = false;  // = false
    bool m_IsDebris = false;    // = false

    Vector3 m_Velocity;
    Vector3 m_AngularVelocity;
    Vector3 m_PendingForce;          // newtons for the next step
    Vector3 m_PendingVelocityChange; // from impulses and velocity changes, for the next step
    std::optional<Vector3> m_MoveTarget;
    bool m_Sleeping = false;

    PhysicsWorld* m_Physics = nullptr;
    physics_detail::BodyRecord* m_Record = nullptr;
};
} // namespace platform
