// Fragment: holding, releasing and pushing one piece through its rigid body.
#include "platform/effects/Fragment.h"

#include "platform/effects/Breakable.h"
#include "platform/physics/RigidBody.h"

namespace platform
{
Vector3 Fragment::WorldSize() const
{
    return GetTransform().LossyScale();
}

void Fragment::Hold()
{
    m_Loose = false;
    if (RigidBody* body = Body())
        body->SetIsKinematic(true);
}

void Fragment::Release()
{
    m_Loose = true;
    if (RigidBody* body = Body())
        body->SetIsKinematic(false);
}

void Fragment::AddImpulse(Vector3 impulse)
{
    if (!m_Loose)
        return;
    if (RigidBody* body = Body())
        body->AddForce(impulse, ForceMode::Impulse);
}

Vector3 Fragment::Velocity() const
{
    RigidBody* body = Body();
    return body ? body->Velocity() : Vector3::Zero();
}

float Fragment::Mass() const
{
    RigidBody* body = Body();
    return body ? body->Mass() : 0.0f;
}
} // namespace platform
