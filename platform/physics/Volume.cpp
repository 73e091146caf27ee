// Volume: registration with the physics world as the volume is switched on, off and destroyed.
#include "platform/physics/Volume.h"

#include "platform/object/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform
{
Volume::~Volume()
{
    // The world tears down without hooks; the physics world must still drop what it knows of us.
    if (m_Physics)
        m_Physics->ForgetVolume(*this);
}

RigidBody* Volume::AttachedRigidBody() const
{
    for (const SceneObject* o = &Object(); o; o = o->ParentObject())
        if (RigidBody* body = o->GetComponent<RigidBody>())
            return body->IsActiveAndEnabled() ? body : nullptr;
    return nullptr;
}

void Volume::OnEnable()
{
    if (auto* physics = GetWorld().FindService<PhysicsWorld>())
        physics->AddVolume(*this);
}

void Volume::OnDisable()
{
    if (m_Physics)
        m_Physics->RemoveVolume(*this);
}

void Volume::OnDestroy()
{
    if (m_Physics)
        m_Physics->FlushVolumeExits(*this);
}
} // namespace platform
