// RigidBody: requests kept until the next physics step, and registration with the physics world.
#include "platform/physics/RigidBody.h"

#include "platform/object/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform
{
RigidBody::~RigidBody()
{
    // RemoveBody clears m_Physics, as does the world's destructor, so a body already taken out is
    // not removed twice.
    if (m_Physics)
        m_Physics->RemoveBody(*this);
}

void RigidBody::SetIsKinematic(bool kinematic)
{
    // Setting the current value again keeps the motion and the pending requests.
    if (kinematic != m_IsKinematic)
    {
        m_Velocity = Vector3::Zero();
        m_AngularVelocity = Vector3::Zero();
        m_PendingForce = Vector3::Zero();
        m_PendingVelocityChange = Vector3::Zero();
    }
    m_IsKinematic = kinematic;
}

Vector3 RigidBody::Position() const
{
    return GetTransform().Position();
}

Quaternion RigidBody::Rotation() const
{
    return GetTransform().Rotation();
}

void RigidBody::AddForce(Vector3 force, ForceMode mode)
{
    if (m_IsKinematic)
        return;
    switch (mode)
    {
    case ForceMode::Force:
        m_PendingForce += force;
        break;
    case ForceMode::Acceleration:
        // Turned into newtons: 3 m/s² on 2 kg adds 6 N.
        m_PendingForce += force * EffectiveMass();
        break;
    case ForceMode::Impulse:
        // An impulse of 10 N s on 2 kg adds 5 m/s. EffectiveMass is at least kMinMass, so a zero
        // mass does not divide by zero.
        m_PendingVelocityChange += force / EffectiveMass();
        break;
    case ForceMode::VelocityChange:
        m_PendingVelocityChange += force;
        break;
    }
}

void RigidBody::OnEnable()
{
    // Without a world service the body stays unregistered; a PhysicsWorld created later takes it
    // in through AdoptLiveComponents.
    if (auto* physics = GetWorld().FindService<PhysicsWorld>())
        physics->AddBody(*this);
}

void RigidBody::OnDisable()
{
    if (m_Physics)
        m_Physics->RemoveBody(*this);
}
} // namespace platform
