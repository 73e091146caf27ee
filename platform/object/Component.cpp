// Component: enabling and the lookups it forwards to its object.
#include "platform/object/Component.h"

#include "platform/object/World.h"

namespace platform
{
// Reaches the transform, world and tag through m_Object, so those calls need a component that is
// attached to an object; a changed enabled flag is passed on to the world.
Transform& Component::GetTransform() const
{
    return m_Object->GetTransform();
}
World& Component::GetWorld() const
{
    return m_Object->GetWorld();
}

std::string Component::LogName() const
{
    return m_Object->Name() + " (" + (m_Type ? m_Type->name : std::string("Component")) + ")";
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled || m_Dead)
        return;
    // Stored before the call, so the world sees the new state when it handles the change.
    m_Enabled = enabled;
    m_Object->GetWorld().ComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const
{
    return m_Enabled && !m_Dead && m_Object->ActiveInHierarchy();
}

bool Component::CompareTag(const std::string& tag) const
{
    return m_Object->CompareTag(tag);
}
} // namespace platform
