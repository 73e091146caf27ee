// World: object lifetime, activation, the hook lists and deferred destruction.
#include "platform/object/World.h"

#include "platform/object/SceneObject.h"

#include <algorithm>
#include <atomic>

namespace platform
{
// Owns the objects of a scene with their components, and decides when each hook runs. Objects are
// built first and activated afterwards: Activate wakes components, and Wake files them in the hook
// lists that RunStarts and the update walks read. Destruction takes two steps: hooks run and
// things are marked dead, then CompactLists frees the memory, so raw pointers in the lists stay
// readable in between. Templates and pooled objects sit in their own list, out of reach of the
// lookups. While a stage is open, new objects made through NewObject are held aside without ids
// until CommitStage adds them or DiscardStage destroys them.
World::World() = default;

// The counter is a function-local static, so all worlds in the process share one numbering, and
// the atomic increment keeps two threads from getting the same slot.
std::size_t World::NextServiceSlot()
{
    // Slots are handed out as service types are first used; only their identity matters, never their order.
    static std::atomic<std::size_t> next{0};
    // Post-increment returns the old value: the first caller gets 0, the next 1.
    return next++;
}

// The marking finishes in the destructor's body, before the member lists start freeing objects.
World::~World()
{
    // Tear down without calling hooks: the engine around us is going away too.
    for (auto& o : m_Objects)
        o->MarkDestroyed();
    for (auto& o : m_Templates)
        o->MarkDestroyed();
    for (auto* staged : {&m_Staged, &m_StagedTemplates})
        for (auto& o : *staged)
            o->MarkDestroyed();
}

// ---- Creating objects -------------------------------------------------------------------------------------

std::unique_ptr<SceneObject> World::NewBareObject(const std::string& name, bool dormant)
{
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, name));
    object->m_Dormant = dormant;
    // Ensure registers Transform if nobody has yet, so m_Type is set even in a program that never
    // registered it.
    const TypeInfo& transformType = TypeRegistry::Global().Ensure<Transform>();
    auto transform = std::make_unique<Transform>();
    object->m_Transform = transform.get();
    transform->m_Object = object.get();
    transform->m_Type = &transformType;
    // The transform is the first component. m_Transform stays valid after the move, since only
    // ownership changes hands and the heap object stays put.
    object->m_Components.push_back(std::move(transform));
    return object;
}

// Makes and links the object but wakes nothing: the caller either calls RefreshActivity or leaves
// it dormant for FinishBuild.
SceneObject& World::NewObject(const std::string& name, Transform* parent, bool dormant)
{
    auto object = NewBareObject(name, dormant);
    SceneObject& ref = *object;
    // A staged object gets its id when the stage is committed.
    if (!m_StageOpen)
        ref.m_Id = m_NextObjectId++;
    if (m_StageOpen)
    {
        // Creation order is kept apart from m_Staged because MakeTemplate may move an object to
        // m_StagedTemplates, and CommitStage numbers both lists in one sequence.
        m_StagedOrder.emplace_back(ref);
        m_Staged.push_back(std::move(object));
    }
    else
        m_Objects.push_back(std::move(object));
    if (parent)
    {
        // Linked directly, without SetParent: a new transform starts with a stale world pose, so
        // its first read takes the parent into account.
        ref.m_Transform->m_Parent = parent;
        parent->m_Children.push_back(ref.m_Transform);
    }
    return ref;
}

// Activity is settled while the object has just its transform; components attached later are woken
// one by one in AttachComponent.
SceneObject& World::CreateObject(const std::string& name, Transform* parent)
{
    SceneObject& object = NewObject(name, parent, false);
    RefreshActivity(object);
    return object;
}

// Stays inactive, whatever its parent's state, until FinishBuild clears the dormant flag.
SceneObject& World::CreateDormantObject(const std::string& name, Transform* parent)
{
    return NewObject(name, parent, true);
}

SceneObject& World::CreateTemplateObject(const std::string& name, Transform* parent)
{
    SceneObject& object = NewObject(name, parent, true);
    MakeTemplate(object);
    return object;
}

// The flags are set directly and no OnDisable is called, which suits a tree that was built
// dormant, as in CreateTemplateObject.
void World::MakeTemplate(SceneObject& root)
{
    // Templates live apart from the scene: move the whole tree to the template list.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty())
    {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_IsTemplate = true;
        o->m_ActiveInHierarchy = false;
        for (auto& c : o->m_Components)
            c->m_ObjectActive = false;
        // Looks in the scene list, then in the staged one, and stops at the first hit. An object
        // that is already a template is in neither and stays where it is.
        for (auto [from, to] :
             {std::pair{&m_Objects, &m_Templates}, std::pair{&m_Staged, &m_StagedTemplates}})
        {
            auto it = std::find_if(from->begin(), from->end(), [&](auto& p) { return p.get() == o; });
            if (it != from->end())
            {
                // Moving the pointer out first leaves a null slot, so the erase frees nothing and
                // the object keeps its address.
                to->push_back(std::move(*it));
                from->erase(it);
                break;
            }
        }
        for (Transform* child : o->m_Transform->m_Children)
            stack.push_back(&child->Object());
    }
}

SceneObject& World::CreatePooledObject(const std::string& name)
{
    // Made as a template is, but without an id: ids follow creation in the scene, which is later.
    auto object = NewBareObject(name, true);
    SceneObject& ref = *object;
    ref.m_IsTemplate = true;
    m_Templates.push_back(std::move(object));
    return ref;
}

// The object stays dormant after this call; FinishBuild is what wakes it.
void World::TakeIntoScene(SceneObject& pooled, Transform* parent)
{
    auto it =
        std::find_if(m_Templates.begin(), m_Templates.end(), [&](auto& p) { return p.get() == &pooled; });
    assert(it != m_Templates.end() && pooled.m_Id == 0 && pooled.m_Transform->m_Children.empty() &&
           "only a pooled object, childless, enters the scene");
    // Repeats the assert's conditions because assert vanishes when NDEBUG is defined; a call that
    // breaks them then changes nothing.
    if (it == m_Templates.end() || pooled.m_Id != 0 || pooled.m_Dead ||
        !pooled.m_Transform->m_Children.empty())
        return;
    m_Objects.push_back(std::move(*it));
    m_Templates.erase(it);
    // The id is drawn at the moment the object joins the end of m_Objects, as for an object made
    // here and now.
    pooled.m_Id = m_NextObjectId++;
    pooled.m_IsTemplate = false;
    pooled.m_Dormant = true;
    if (parent)
    {
        pooled.m_Transform->m_Parent = parent;
        parent->m_Children.push_back(pooled.m_Transform);
    }
    // Its pose now hangs from the parent; the pose version stays that of an object just made.
    pooled.m_Transform->m_WorldStale = true;
}

// The copy keeps the original's name and gets no Awake or OnEnable before FinishBuild; the
// serialization hooks do run during the copy.
SceneObject& World::CopyDormant(const SceneObject& original, Transform* parent)
{
    return CopyTree(original, parent);
}

void World::FinishBuild(const std::vector<SceneObject*>& roots)
{
    // Clear the whole trees first, so that a hook in one tree sees the others built.
    std::vector<SceneObject*> stack(roots.begin(), roots.end());
    while (!stack.empty())
    {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_Dormant = false;
        for (Transform* child : o->m_Transform->m_Children)
            stack.push_back(&child->Object());
    }
    // Held as Refs because a hook in the first tree may destroy the root of a later one, which is
    // then skipped.
    std::vector<Ref<SceneObject>> live(roots.begin(), roots.end());
    for (auto& root : live)
        if (root)
            RefreshActivity(*root);
}

// On an inactive object the component is just stored, and Activate wakes it later.
void World::AttachComponent(SceneObject& object, std::unique_ptr<Component> component, const TypeInfo& type)
{
    component->m_Object = &object;
    component->m_Type = &type;
    component->m_ObjectActive = object.m_ActiveInHierarchy;
    Component& ref = *component;
    object.m_Components.push_back(std::move(component));
    ++object.m_ComponentsVersion;
    if (object.m_ActiveInHierarchy)
    {
        Wake(ref);
        // Checked again after Wake, since Awake may have destroyed or disabled the component or
        // switched its object off.
        if (ref.IsAlive() && ref.m_Enabled && object.m_ActiveInHierarchy)
            GoLive(ref);
    }
}

// ---- Activation
// --------------------------------------------------------------------------------------------

void World::RefreshActivity(SceneObject& object)
{
    // A root has no parent to hold it back, so it counts as having an active one.
    Transform* parent = object.m_Transform->m_Parent;
    bool parentActive = parent ? parent->Object().m_ActiveInHierarchy : true;
    Activate(object, parentActive);
}

// Works from the top down: an object's own components get their hooks before its children are
// visited.
void World::Activate(SceneObject& object, bool parentActive)
{
    if (object.m_Dead)
        return;
    bool active = parentActive && object.m_ActiveSelf && !object.m_Dormant && !object.m_IsTemplate;
    // An inactive object that stays inactive has nothing active below it, so the walk ends. One
    // that stays active is walked again, where m_Awoken and m_Live keep hooks from running twice.
    if (active == object.m_ActiveInHierarchy)
    {
        // Children may still differ (a dormant subtree finished, a child re-parented): walk on.
        if (!active)
            return;
    }
    object.m_ActiveInHierarchy = active;
    // Set on all components before the first hook, so a hook finds its siblings already in the new
    // state.
    for (auto& c : object.m_Components)
        c->m_ObjectActive = active;
    Ref<SceneObject> guard(object);

    // Hooks may add, remove or destroy components and objects: walk by index and re-check each step.
    for (size_t i = 0; i < object.m_Components.size() && guard; ++i)
    {
        Component& c = *object.m_Components[i];
        if (c.m_Dead)
            continue;
        if (active)
        {
            // An earlier hook switched the object off, and that nested call has already dealt with
            // the live components.
            if (!object.m_ActiveInHierarchy)
                break;
            // Not tied to m_Enabled: a disabled component still gets Awake here, and just its
            // OnEnable waits.
            if (!c.m_Awoken)
                Wake(c);
            if (c.IsAlive() && c.m_Enabled && !c.m_Live && object.m_ActiveInHierarchy)
                GoLive(c);
        }
        else if (c.m_Live)
        {
            GoDormant(c);
        }
    }
    if (!guard)
        return;
    // A copy, because hooks may add, remove or re-parent children while the walk is under way.
    std::vector<Ref<SceneObject>> children;
    children.reserve(object.m_Transform->m_Children.size());
    for (Transform* child : object.m_Transform->m_Children)
        children.emplace_back(child->Object());
    for (auto& child : children)
    {
        // A child that moved to another parent during the walk takes its activity from there, not
        // from this object.
        if (!child || !guard || child->m_Transform->m_Parent != object.m_Transform)
            continue;
        // Passes the object's present state rather than `active`, which a hook may have made out
        // of date.
        Activate(*child, object.m_ActiveInHierarchy);
    }
}

void World::Wake(Component& c)
{
    // Set before Awake runs, so a nested Activate does not wake the component a second time.
    c.m_Awoken = true;
    c.m_Order = m_NextComponentOrder++;
    // Counts woken components; KillComponent takes one off under the same m_Awoken test.
    ++m_LiveComponents;
    const TypeInfo& type = *c.m_Type;
    // Queued even without a Start override, since RunStarts also sets m_Started. Filing comes
    // before Awake, so if A's Awake adds B, A stands ahead of B in the lists.
    m_PendingStart.push_back(&c);
    // Types that do not override a hook stay out of its list, which spares the walks empty virtual
    // calls.
    if (type.Overrides(Hook::Update))
        m_Update.push_back(&c);
    if (type.Overrides(Hook::FixedUpdate))
        m_FixedUpdate.push_back(&c);
    if (type.Overrides(Hook::LateUpdate))
        m_LateUpdate.push_back(&c);
    if (type.Overrides(Hook::Awake))
        c.Awake();
}

void World::GoLive(Component& c)
{
    // Set before the hook: if OnEnable disables the component, ComponentEnabledChanged finds it
    // live and OnDisable follows.
    c.m_Live = true;
    if (c.m_Type->Overrides(Hook::OnEnable))
        c.OnEnable();
}

void World::GoDormant(Component& c)
{
    // Cleared before the hook, so a change made inside OnDisable cannot trigger a second one.
    c.m_Live = false;
    if (c.m_Type->Overrides(Hook::OnDisable))
        c.OnDisable();
}

void World::ComponentEnabledChanged(Component& c)
{
    // Nothing to do on an inactive object: Activate reads m_Enabled when the object comes on.
    if (!c.m_Object->m_ActiveInHierarchy)
        return;
    if (c.m_Enabled && !c.m_Live)
        GoLive(c);
    else if (!c.m_Enabled && c.m_Live)
        GoDormant(c);
}

// ---- Frame phases
// ------------------------------------------------------------------------------------------

void World::RunStarts()
{
    // Components woken by a Start get theirs in the same pass, so every Update follows a Start.
    size_t kept = 0;
    // Compacts in place while walking. With A, B, C pending and B disabled, A starts, B moves to
    // slot 0, C starts, and the resize leaves B for a later pass. kept never passes i, so no
    // unread entry is overwritten. The size is read anew each round to catch components that a
    // Start has woken.
    for (size_t i = 0; i < m_PendingStart.size(); ++i)
    {
        Component* c = m_PendingStart[i];
        if (c->m_Dead)
            continue;
        if (!c->m_Enabled || !c->m_Object->m_ActiveInHierarchy)
        {
            m_PendingStart[kept++] = c;
            continue;
        }
        c->m_Started = true;
        if (c->m_Type->Overrides(Hook::Start))
            c->Start();
    }
    m_PendingStart.resize(kept);
}

// Components added during a walk wait for the next frame: each walk covers the list as it was.
template <void (Component::*Hook)()> void World::Walk(const std::vector<Component*>& list)
{
    // Fixed before the loop, and the list is read by index, because a hook may append to it and
    // make the vector reallocate.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Components live apart on the heap: ask for the next ones early so their cache misses overlap.
        if (i + 8 < count)
            __builtin_prefetch(list[i + 8]);
        Component* c = list[i];
        // Asked just before each call, since an earlier hook in the same walk may have changed the
        // answer.
        if (c->Runnable())
            (c->*Hook)();
    }
}

void World::RunFixedUpdates()
{
    Walk<&Component::FixedUpdate>(m_FixedUpdate);
}
void World::RunUpdates()
{
    Walk<&Component::Update>(m_Update);
}
void World::RunLateUpdates()
{
    Walk<&Component::LateUpdate>(m_LateUpdate);
}

// ---- Destruction
// -------------------------------------------------------------------------------------------

void World::Destroy(SceneObject& object, float delaySeconds)
{
    if (object.m_Dead)
        return;
    // A delayed request leaves m_Destroying unset, so the object can still be destroyed sooner; a
    // zero or negative delay means the end of the frame.
    if (delaySeconds > 0.0f)
    {
        // m_Clock is the time of the last flush: after a flush at 10.0, a delay of 2 falls due at
        // 12.0 and is applied by the first flush at or past that time.
        m_Delayed.push_back({m_Clock + delaySeconds, Ref<SceneObject>(object), {}});
        return;
    }
    if (object.m_Destroying)
        return;
    // Keeps a second request from queueing the object twice. It stays alive and keeps getting
    // hooks until FlushDestroys.
    object.m_Destroying = true;
    m_EndOfFrame.push_back({0.0, Ref<SceneObject>(object), {}});
}

void World::Destroy(Component& component, float delaySeconds)
{
    if (component.m_Dead)
        return;
    assert(&component != component.m_Object->m_Transform && "a transform goes with its object");
    if (&component == component.m_Object->m_Transform)
        return;
    if (delaySeconds > 0.0f)
    {
        m_Delayed.push_back({m_Clock + delaySeconds, {}, Ref<Component>(component)});
        return;
    }
    if (component.m_Destroying)
        return;
    component.m_Destroying = true;
    m_EndOfFrame.push_back({0.0, {}, Ref<Component>(component)});
}

// Runs the hooks at once, but the memory stays until CompactLists, which is why the object can
// still be unlinked after KillObject.
void World::DestroyImmediate(SceneObject& object)
{
    if (object.m_Dead)
        return;
    // Leave the hierarchy's activity first: OnDisable runs for the whole subtree.
    object.m_ActiveSelf = false;
    if (object.m_ActiveInHierarchy)
        Activate(object, false);
    KillObject(object);
    // Just the top object is unlinked; its descendants keep their links, as they die along with
    // their parents.
    if (Transform* parent = object.m_Transform->m_Parent)
    {
        auto& siblings = parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object.m_Transform), siblings.end());
        object.m_Transform->m_Parent = nullptr;
        object.m_Transform->MarkChanged();
    }
}

// Goes parent first: for A with a child B, A's components get OnDestroy, then B's, and A itself is
// marked dead last.
void World::KillObject(SceneObject& object)
{
    for (auto& c : object.m_Components)
        if (!c->m_Dead)
            KillComponent(*c);
    // Children go with their parent; copy the list since it does not change here but stays readable.
    for (Transform* child : object.m_Transform->m_Children)
        if (!child->Object().m_Dead)
            KillObject(child->Object());
    object.m_Dead = true;
    object.m_ActiveInHierarchy = false;
    for (auto& c : object.m_Components)
        c->m_ObjectActive = false;
    object.MarkDestroyed();
    m_ListsDirty = true;
}

void World::KillComponent(Component& c)
{
    // OnDisable comes before OnDestroy, and m_Dead is set after both, so the hooks run on a
    // component not yet marked dead.
    if (c.m_Live)
        GoDormant(c);
    // OnDestroy pairs with Awake: a component that was never woken gets neither.
    if (c.m_Awoken)
    {
        --m_LiveComponents;
        if (c.m_Type->Overrides(Hook::OnDestroy))
            c.OnDestroy();
    }
    c.m_Dead = true;
    c.MarkDestroyed();
    m_ListsDirty = true;
}

void World::DestroyImmediate(Component& component)
{
    // A transform is refused without notice, because it lives and dies with its object.
    if (component.m_Dead || &component == component.m_Object->m_Transform)
        return;
    KillComponent(component);
}

void World::FlushDestroys(double now)
{
    // Set first, so that delays asked for by hooks during this flush count from now.
    m_Clock = now;
    // Delayed destroys that are due join this frame's list, in the order they were asked for.
    for (size_t i = 0; i < m_Delayed.size();)
    {
        // After an erase the next entry slides into slot i, so i moves on only when nothing was
        // removed.
        if (m_Delayed[i].due <= now)
        {
            m_EndOfFrame.push_back(m_Delayed[i]);
            m_Delayed.erase(m_Delayed.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
    // OnDestroy may ask for more destroys: they are applied in this same flush.
    for (size_t i = 0; i < m_EndOfFrame.size(); ++i)
    {
        // Copied out, because a destroy asked for in a hook may grow m_EndOfFrame and move its
        // entries.
        PendingDestroy pending = m_EndOfFrame[i];
        // With a parent and its child both queued, the parent's destruction takes the child along,
        // and the child's own entry then does nothing.
        if (pending.object)
            DestroyImmediate(*pending.object);
        else if (pending.component)
            DestroyImmediate(*pending.component);
    }
    m_EndOfFrame.clear();
    if (m_ListsDirty)
        CompactLists();
}

// Must run when no hook or list walk is in progress, because components and objects are freed
// here.
void World::CompactLists()
{
    auto dead = [](Component* c) { return c->m_Dead; };
    // The hook lists hold raw pointers, so they drop dead components before those are freed.
    for (auto* list : {&m_PendingStart, &m_Update, &m_FixedUpdate, &m_LateUpdate})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());

    // Move dead components out of their objects, then dead objects out of the world; free both.
    for (auto* objects : {&m_Objects, &m_Templates, &m_Staged, &m_StagedTemplates})
    {
        for (auto& o : *objects)
        {
            auto& comps = o->m_Components;
            // Moving a pointer out leaves a null for std::remove to collect: a transform, a dead A
            // and a live B become transform, null, B and then transform, B. A dead transform stays
            // in place, to be freed with its object.
            for (auto& c : comps)
                if (c->m_Dead && c.get() != o->m_Transform)
                    m_DeadComponents.push_back(std::move(c));
            const auto gone = std::remove(comps.begin(), comps.end(), nullptr);
            // The version goes up only when a component has really left, so unchanged objects keep
            // theirs.
            if (gone != comps.end())
                ++o->m_ComponentsVersion;
            comps.erase(gone, comps.end());
        }
        for (auto& o : *objects)
            if (o->m_Dead)
                m_DeadObjects.push_back(std::move(o));
        objects->erase(std::remove(objects->begin(), objects->end(), nullptr), objects->end());
    }
    // Freed after the lists are settled, components before objects, so no destructor runs in the
    // middle of a list walk.
    m_DeadComponents.clear();
    m_DeadObjects.clear();
    m_ListsDirty = false;
}

void World::KeepAcrossLoads(SceneObject& object)
{
    // The mark sits on the root, so it covers the whole tree. A tree later hung under another root
    // follows that root's mark instead.
    object.m_Transform->Root().Object().m_Kept = true;
}

bool World::IsKeptAcrossLoads(const SceneObject& object) const
{
    return object.m_Transform->Root().Object().m_Kept;
}

void World::ClearScene()
{
    std::vector<Ref<SceneObject>> roots;
    // Dormant roots are skipped along with kept ones, and templates are not in this list at all.
    for (auto& o : m_Objects)
        if (!o->m_Dead && !o->m_Transform->m_Parent && !o->m_Kept && !o->m_Dormant)
            roots.emplace_back(*o);
    // The Ref is tested because an OnDestroy in one tree may already have destroyed another root.
    for (auto& r : roots)
        if (r)
            DestroyImmediate(*r);
    // Drops delayed requests whose target is gone; those for objects that were kept remain due.
    m_Delayed.erase(std::remove_if(m_Delayed.begin(), m_Delayed.end(),
                                   [](const PendingDestroy& p) { return !p.object && !p.component; }),
                    m_Delayed.end());
    CompactLists();
}

// ---- The stage
// -----------------------------------------------------------------------------------------------

void World::OpenStage()
{
    // From here on NewObject puts objects in m_Staged, without an id.
    m_StageOpen = true;
}

void World::CloseStage()
{
    // The staged objects stay apart until CommitStage; an object made between the two calls joins
    // the scene directly and takes its id first.
    m_StageOpen = false;
}

void World::CommitStage()
{
    assert(!m_StageOpen && "close the stage before committing it");
    // Objects the build made and destroyed again still took their ids.
    for (const Ref<SceneObject>& made : m_StagedOrder)
    {
        // Drawn even for an object that is gone: with 7 as the next id and A, B, C staged, B since
        // destroyed, A gets 7, C gets 9, and 10 is next.
        const std::uint64_t id = m_NextObjectId++;
        if (made)
            made->m_Id = id;
    }
    m_StagedOrder.clear();
    for (auto [from, to] : {std::pair{&m_Staged, &m_Objects}, std::pair{&m_StagedTemplates, &m_Templates}})
    {
        for (auto& o : *from)
            to->push_back(std::move(o));
        from->clear();
    }
}

void World::DiscardStage()
{
    m_StageOpen = false;
    // Asks for roots only, since KillObject takes their descendants with them.
    for (const Ref<SceneObject>& made : m_StagedOrder)
        if (made && !made->m_Transform->m_Parent)
            DestroyImmediate(*made);
    // Staged objects had drawn no ids, so a discarded build leaves no gap in the numbering.
    m_StagedOrder.clear();
    CompactLists();
    assert(m_Staged.empty() && m_StagedTemplates.empty());
}

// ---- Lookups
// -----------------------------------------------------------------------------------------------

SceneObject* World::FindWithTag(const std::string& tag) const
{
    // Finds active objects only, and the first in list order wins.
    for (const auto& o : m_Objects)
        if (o->m_ActiveInHierarchy && o->m_Tag == tag)
            return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const
{
    std::vector<SceneObject*> out;
    for (const auto& o : m_Objects)
        if (o->m_ActiveInHierarchy && o->m_Tag == tag)
            out.push_back(o.get());
    return out;
}

SceneObject* World::FindByName(const std::string& name) const
{
    // Unlike the tag lookups, this also finds inactive and dormant objects.
    for (const auto& o : m_Objects)
        if (!o->m_Dead && o->m_Name == name)
            return o.get();
    return nullptr;
}

// Inactive, dormant and kept roots are included, in list order.
std::vector<SceneObject*> World::RootObjects() const
{
    std::vector<SceneObject*> out;
    for (const auto& o : m_Objects)
        if (!o->m_Dead && !o->m_Transform->m_Parent)
            out.push_back(o.get());
    return out;
}

// ---- Copies
// ------------------------------------------------------------------------------------------------

SceneObject& World::CopyTree(const SceneObject& original, Transform* parent)
{
    // First pass: the objects and empty components, mapping every original to its copy.
    CopyContext ctx;
    // Pairs each original component with its copy, for the second pass. Two passes are needed
    // because a field may refer to an object that is copied later in the tree.
    std::vector<std::pair<const Component*, Component*>> components;
    std::vector<SceneObject*> made;

    struct Builder
    {
        World& world;
        CopyContext& ctx;
        std::vector<std::pair<const Component*, Component*>>& components;
        SceneObject& Copy(const SceneObject& from, Transform* into)
        {
            // Made dormant, so no activation hook sees a half-copied tree. The template flag is
            // not carried over, which lets a template's copy come alive.
            SceneObject& to = world.NewObject(from.m_Name, into, true);
            to.m_Tag = from.m_Tag;
            to.m_ActiveSelf = from.m_ActiveSelf;
            to.m_FileId = from.m_FileId;
            // The second pass hands ctx to each field copy, and by then the map covers the whole
            // tree.
            ctx.remap[&from] = &to;
            ctx.remap[from.m_Transform] = to.m_Transform;
            to.m_Transform->m_LocalPosition = from.m_Transform->m_LocalPosition;
            to.m_Transform->m_LocalRotation = from.m_Transform->m_LocalRotation;
            to.m_Transform->m_LocalScale = from.m_Transform->m_LocalScale;
            for (const auto& c : from.m_Components)
            {
                // NewObject has already made the copy's transform.
                if (c.get() == from.m_Transform || c->m_Dead)
                    continue;
                assert(c->m_Type->makeComponent);
                auto copy = c->m_Type->makeComponent();
                copy->m_Object = &to;
                copy->m_Type = c->m_Type;
                copy->m_Enabled = c->m_Enabled;
                ctx.remap[c.get()] = copy.get();
                components.emplace_back(c.get(), copy.get());
                // Added directly rather than through AttachComponent, as the object is dormant and
                // its fields are not filled in yet.
                to.m_Components.push_back(std::move(copy));
                ++to.m_ComponentsVersion;
            }
            for (Transform* child : from.m_Transform->m_Children)
                if (!child->Object().m_Dead)
                    Copy(child->Object(), to.m_Transform);
            return to;
        }
    };
    Builder builder{*this, ctx, components};
    SceneObject& root = builder.Copy(original, parent);

    // Second pass: stored fields, as a write and a read would carry them.
    for (auto& [from, to] : components)
    {
        const TypeInfo& type = *from->m_Type;
        // The hook is not const: it lets the original bring its stored fields up to date before
        // they are read.
        Component* source = const_cast<Component*>(from);
        if (type.Overrides(Hook::OnBeforeSerialize))
            source->OnBeforeSerialize();
        // The field functions cast their void pointer straight to the concrete type, whose address
        // may differ from that of its Component base, so the type's own cast is needed.
        void* sourceOwner = type.ownerOfComponent(source);
        void* targetOwner = type.ownerOfComponent(to);
        for (const auto& field : type.fields)
            field.copy(sourceOwner, targetOwner, ctx);
        // Runs when this component's fields are in place; components later in the list have not
        // had theirs copied yet.
        if (type.Overrides(Hook::OnAfterDeserialize))
            to->OnAfterDeserialize();
    }
    return root;
}

SceneObject& World::Instantiate(const SceneObject& original, Transform* parent)
{
    SceneObject& copy = CopyTree(original, parent);
    // A copy placed under a parent keeps the plain name; the overload that takes a pose adds the
    // suffix in either case.
    if (copy.m_Transform->m_Parent == nullptr)
        copy.m_Name = original.m_Name + "(Clone)";
    FinishBuild({&copy});
    return copy;
}

SceneObject& World::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent)
{
    SceneObject& copy = CopyTree(original, parent);
    copy.m_Name = original.m_Name + "(Clone)";
    // The pose is given in world space and set before FinishBuild, so Awake and OnEnable already
    // see the copy in its place.
    copy.m_Transform->SetPosition(position);
    copy.m_Transform->SetRotation(rotation);
    FinishBuild({&copy});
    return copy;
}
} // namespace platform
