// SceneObject: a named, tagged node of the scene with a transform and an ordered list of components.
#pragma once

#include "platform/log/Log.h"
#include "platform/object/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform
{
class Component;
class Transform;
class World;
struct TypeInfo;

class SceneObject final : public Trackable, public LogContext
{
public:
    ~SceneObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_Tag == tag; }
    std::string LogName() const override { return m_Name; }

    // Its own flag, and whether it and all its parents are active.
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    // Activating an object for the first time creates its components (Awake, OnEnable) inside the call.
    void SetActive(bool active);

    Transform& GetTransform() const { return *m_Transform; }
    SceneObject* ParentObject() const;
    size_t ChildCount() const;
    SceneObject& Child(size_t index) const;
    World& GetWorld() const { return *m_World; }
    // Stable engine id: creation order, never reused in a process.
    std::uint64_t Id() const { return m_Id; }
    // The id it had in its scene or template file ("" when made at run time).
    const std::string& FileId() const { return m_FileId; }
    void SetFileId(std::string id) { m_FileId = std::move(id); }
    bool IsTemplate() const { return m_IsTemplate; }
    // Destroy has been called on it (it still exists until the end of the frame).
    bool IsDestroying() const { return m_Destroying; }

    // Components in order; the transform is always the first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
    // Changes whenever a component joins or leaves the list, so a cache of what the list holds can tell
    // when it is stale.
    std::uint32_t ComponentsVersion() const { return m_ComponentsVersion; }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    Component* GetComponent(const TypeInfo& type) const;
    // Searches this object, then its parents (only active objects unless includeInactive).
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    // Searches this object, then its descendants depth first (only active ones unless includeInactive).
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Adds a component of a registered type; on an active object it is created (Awake, OnEnable) at once.
    template <class T> T& AddComponent();
    Component& AddComponent(const TypeInfo& type);

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, std::string name);
    void OnParentChanged();
    template <class F> void ForEachInSubtree(bool includeInactive, F&& f) const;

    World* m_World = nullptr;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::uint32_t m_ComponentsVersion = 0;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    std::string m_FileId;
    std::uint64_t m_Id = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_IsTemplate = false;
    bool m_Destroying = false;
    bool m_Dead = false;
    bool m_Dormant = false; // being built: not active until the world finishes the build
    bool m_Kept = false;    // survives scene loads
};
} // namespace platform

#include "platform/object/Component.h"
#include "platform/object/Transform.h"
#include "platform/object/TypeRegistry.h"

namespace platform
{
namespace detail
{
// The component as a T, or null: dynamic_cast, except for a final T, which nothing derives from, so
// comparing the exact type gives the same answer without walking the class tree.
template <class T> T* ComponentAs(Component* c)
{
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
} // namespace detail

template <class T> T* SceneObject::GetComponent() const
{
    for (const auto& c : m_Components)
        if (!c->m_Dead)
            if (auto* t = detail::ComponentAs<T>(c.get()))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : m_Components)
        if (!c->m_Dead)
            if (auto* t = detail::ComponentAs<T>(c.get()))
                out.push_back(t);
    return out;
}

template <class T> T* SceneObject::GetComponentInParent(bool includeInactive) const
{
    for (const SceneObject* p = this; p; p = p->ParentObject())
    {
        const SceneObject& o = *p;
        if (!includeInactive && !o.ActiveInHierarchy() && !o.IsTemplate())
            continue;
        if (T* found = o.GetComponent<T>())
            return found;
    }
    return nullptr;
}

template <class F> void SceneObject::ForEachInSubtree(bool includeInactive, F&& f) const
{
    if (!includeInactive && !m_ActiveInHierarchy && !m_IsTemplate)
        return;
    if (!f(*this))
        return;
    for (size_t i = 0; i < ChildCount(); ++i)
        Child(i).ForEachInSubtree(includeInactive, f);
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    T* found = nullptr;
    ForEachInSubtree(includeInactive,
                     [&](const SceneObject& o)
                     {
                         if (!found)
                             found = o.GetComponent<T>();
                         return !found;
                     });
    return found;
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    ForEachInSubtree(includeInactive,
                     [&](const SceneObject& o)
                     {
                         for (T* t : o.GetComponents<T>())
                             out.push_back(t);
                         return true;
                     });
    return out;
}

template <class T> T& SceneObject::AddComponent()
{
    return static_cast<T&>(AddComponent(TypeRegistry::Global().Ensure<T>()));
}
} // namespace platform
