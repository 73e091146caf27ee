// World: owns every scene object, runs the component hooks in their lists and applies deferred destroys.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class Component;
class SceneObject;
class Transform;
struct TypeInfo;

class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new object, active at once (its components are created as they are added).
    SceneObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    // A new object that stays dormant until FinishBuild: used to build whole trees from files.
    SceneObject& CreateDormantObject(const std::string& name, Transform* parent = nullptr);
    // Wakes dormant trees: every active object's components get Awake and OnEnable, in tree order.
    void FinishBuild(const std::vector<SceneObject*>& roots);
    // A template tree root: kept outside the scene, never active, copied by Instantiate.
    SceneObject& CreateTemplateObject(const std::string& name, Transform* parent = nullptr);
    // Moves a dormant tree out of the scene into template storage.
    void MakeTemplate(SceneObject& root);
    // A copy that stays dormant (for building scenes and templates from files); wake it with FinishBuild.
    SceneObject& CopyDormant(const SceneObject& original, Transform* parent = nullptr);
    // An object made ahead of its use and kept apart from the scene: it takes no id, never wakes, and no
    // lookup, root list or walk of the scene meets it until TakeIntoScene. Destroy it when it is not needed.
    SceneObject& CreatePooledObject(const std::string& name);
    // Moves a pooled object into the scene as if it were created at this moment: it takes the next id, comes
    // last in creation order and last among `parent`'s children, and stays dormant until FinishBuild.
    void TakeIntoScene(SceneObject& pooled, Transform* parent = nullptr);

    // Copies a tree: references inside it are remapped to the copy, references outside it are kept.
    // The copy's active components are created inside the call and get Start before their first Update.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);

    // Destroy takes effect at the end of the frame, or once `delaySeconds` of game time have passed.
    void Destroy(SceneObject& object, float delaySeconds = 0.0f);
    void Destroy(Component& component, float delaySeconds = 0.0f);
    // Now: OnDisable and OnDestroy run inside the call and every Ref reads none afterwards.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    // Objects kept across scene loads (their root is kept).
    void KeepAcrossLoads(SceneObject& object);
    bool IsKeptAcrossLoads(const SceneObject& object) const;
    // Destroys every scene object that is not kept; templates stay.
    void ClearScene();

    // A stage holds a scene built ahead while another plays. While it is open, new objects (and templates
    // made of them) wait on the stage: they have no id yet and no lookup, destroy or clear of the scene
    // reaches them. Closing it leaves them there for the next opening.
    void OpenStage();
    void CloseStage();
    bool StageOpen() const { return m_StageOpen; }
    bool HasStage() const { return !m_StagedOrder.empty(); }
    // Gives the staged objects their ids in the order they were made, counting on from the world's own, as
    // if they had been made now, and puts them in the scene (and templates) after what is there.
    void CommitStage();
    // Destroys everything on the stage.
    void DiscardStage();

    // Lookups among active scene objects, in creation order.
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    SceneObject* FindByName(const std::string& name) const;
    template <class T> T* FindObjectOfType() const;
    std::vector<SceneObject*> RootObjects() const;
    size_t ObjectCount() const { return m_Objects.size(); }
    size_t LiveComponentCount() const { return m_LiveComponents; }

    // Frame phases, called by the engine in its fixed order.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    // Applies destroys that are due at game time `now`, then frees what was destroyed.
    void FlushDestroys(double now);
    // The game clock used to schedule delayed destroys.
    void SetClock(double now) { m_Clock = now; }
    double Clock() const { return m_Clock; }

    // Engine services (time, input, physics, settings...), found by type. Components look them up every
    // frame, so each type has a slot of its own instead of a hashed name.
    template <class T> void SetService(T* service)
    {
        const std::size_t slot = ServiceSlot<T>();
        if (slot >= m_Services.size())
            m_Services.resize(slot + 1, nullptr);
        m_Services[slot] = service;
    }
    template <class T> T* FindService() const
    {
        const std::size_t slot = ServiceSlot<T>();
        return slot < m_Services.size() ? static_cast<T*>(m_Services[slot]) : nullptr;
    }
    template <class T> T& Service() const
    {
        T* s = FindService<T>();
        assert(s && "service not installed in this world");
        return *s;
    }

private:
    friend class SceneObject;
    friend class Component;

    static std::size_t NextServiceSlot();
    template <class T> static std::size_t ServiceSlot()
    {
        static const std::size_t slot = NextServiceSlot();
        return slot;
    }

    // An object with its transform and no id, owned by nobody yet.
    std::unique_ptr<SceneObject> NewBareObject(const std::string& name, bool dormant);
    SceneObject& NewObject(const std::string& name, Transform* parent, bool dormant);
    void AttachComponent(SceneObject& object, std::unique_ptr<Component> component, const TypeInfo& type);
    void RefreshActivity(SceneObject& object);
    void Activate(SceneObject& object, bool parentActive);
    void Wake(Component& component);
    void GoLive(Component& component);
    void GoDormant(Component& component);
    void ComponentEnabledChanged(Component& component);
    void KillObject(SceneObject& object);
    void KillComponent(Component& component);
    void CompactLists();
    template <void (Component::*Hook)()> void Walk(const std::vector<Component*>& list);
    SceneObject& CopyTree(const SceneObject& original, Transform* parent);

    std::vector<std::unique_ptr<SceneObject>> m_Objects;
    std::vector<std::unique_ptr<SceneObject>> m_Templates;
    bool m_StageOpen = false;
    std::vector<std::unique_ptr<SceneObject>> m_Staged;
    std::vector<std::unique_ptr<SceneObject>> m_StagedTemplates;
    std::vector<Ref<SceneObject>> m_StagedOrder; // every object made on the stage, gone or not
    std::vector<std::unique_ptr<SceneObject>> m_DeadObjects;
    std::vector<std::unique_ptr<Component>> m_DeadComponents;

    std::vector<Component*> m_PendingStart;
    std::vector<Component*> m_Update;
    std::vector<Component*> m_FixedUpdate;
    std::vector<Component*> m_LateUpdate;
    bool m_ListsDirty = false;

    struct PendingDestroy
    {
        double due;
        Ref<SceneObject> object;
        Ref<Component> component;
    };
    std::vector<PendingDestroy> m_Delayed;
    std::vector<PendingDestroy> m_EndOfFrame;

    std::vector<void*> m_Services; // by ServiceSlot
    std::uint64_t m_NextObjectId = 1;
    std::uint64_t m_NextComponentOrder = 1;
    size_t m_LiveComponents = 0;
    double m_Clock = 0.0;
};
} // namespace platform

#include "platform/object/SceneObject.h"

template <class T> T* platform::World::FindObjectOfType() const
{
    for (const auto& o : m_Objects)
        if (o->ActiveInHierarchy())
            if (T* t = o->GetComponent<T>())
                return t;
    return nullptr;
}
