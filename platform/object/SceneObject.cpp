// SceneObject: activation and adding components.
#include "platform/object/SceneObject.h"

#include "platform/object/World.h"

namespace platform
{
// Changes state here, then leaves the consequences to the world: RefreshActivity after a change of
// flag or parent, AttachComponent for a new component. Parent and child queries go through
// m_Transform, which must be set before they are called.
SceneObject::SceneObject(World& world, std::string name) : m_World(&world), m_Name(std::move(name))
{
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::ParentObject() const
{
    Transform* parent = m_Transform->Parent();
    return parent ? &parent->Object() : nullptr;
}

size_t SceneObject::ChildCount() const
{
    return m_Transform->Children().size();
}
SceneObject& SceneObject::Child(size_t index) const
{
    return m_Transform->Children()[index]->Object();
}

void SceneObject::SetActive(bool active)
{
    if (m_Dead || m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    m_World->RefreshActivity(*this);
}

void SceneObject::OnParentChanged()
{
    if (!m_Dead)
        m_World->RefreshActivity(*this);
}

Component* SceneObject::GetComponent(const TypeInfo& type) const
{
    // Matches the exact type only, so a component of a derived type is passed over, unlike in the
    // template version for a non-final T.
    for (const auto& c : m_Components)
        if (!c->m_Dead && c->m_Type == &type)
            return c.get();
    return nullptr;
}

Component& SceneObject::AddComponent(const TypeInfo& type)
{
    assert(type.makeComponent && "type cannot be made from its name");
    auto component = type.makeComponent();
    // Taken before the move below gives ownership away.
    Component& ref = *component;
    m_World->AttachComponent(*this, std::move(component), type);
    return ref;
}
} // namespace platform
