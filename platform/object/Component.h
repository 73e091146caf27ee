// Component: a piece of behaviour or data on one scene object, with the hooks the engine calls.
#pragma once

#include "platform/log/Log.h"
#include "platform/object/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;
class Transform;
class World;
class Volume;
struct Collision;
struct TypeInfo;

class Component : public Trackable, public LogContext
{
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *m_Object; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const TypeInfo& Type() const { return *m_Type; }
    std::string LogName() const override;

    // Behaviours run only while enabled and on an object active in the scene.
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool CompareTag(const std::string& tag) const;

    template <class T> T* GetComponent() const;

    // Hooks. The engine calls only those a type overrides (see TypeRegistry); each says when it runs.
    virtual void Awake() {}       // once, when the object is first active in the scene
    virtual void OnEnable() {}    // each time the component becomes enabled on an active object
    virtual void Start() {}       // once, before the first Update
    virtual void Update() {}      // once a frame
    virtual void FixedUpdate() {} // once a physics step, before the step
    virtual void LateUpdate() {}  // once a frame, after animation
    virtual void OnDisable() {}   // when it stops being enabled and active, also before destruction
    virtual void OnDestroy() {}   // once, when destroyed, if it had Awake
    virtual void OnTriggerEnter(Volume& /*other*/) {} // the other volume is valid for the call only
    virtual void OnTriggerStay(Volume& /*other*/) {}
    virtual void OnTriggerExit(Volume& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnBeforeSerialize() {}  // before its fields are written
    virtual void OnAfterDeserialize() {} // after its fields have been read

private:
    friend class World;
    friend class SceneObject;

    // Whether the per-frame hooks run; every flag it reads lives here, so a walk touches only the component.
    bool Runnable() const { return m_Started && m_Enabled && m_ObjectActive && !m_Dead; }

    SceneObject* m_Object = nullptr;
    const TypeInfo* m_Type = nullptr;
    std::uint64_t m_Order = 0; // creation order, for stable walks
    bool m_Enabled = true;
    bool m_ObjectActive = false; // mirrors the object's ActiveInHierarchy
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_Live = false;       // OnEnable has run without a matching OnDisable
    bool m_Destroying = false; // Destroy requested
    bool m_Dead = false;       // destroyed; memory freed at the next flush
};
} // namespace platform

#include "platform/object/SceneObject.h"

template <class T> T* platform::Component::GetComponent() const
{
    return m_Object->GetComponent<T>();
}
