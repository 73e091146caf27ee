// PhysicsWorld: the step in its fixed order and the delivery of its contacts to components.
#include "platform/physics/PhysicsWorld.h"

#include "platform/object/SceneObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Volume.h"

#include <algorithm>
#include <unordered_set>

namespace platform
{
using physics_detail::ContactEvent;
using physics_detail::ContactKind;
using physics_detail::EventSide;

struct PhysicsWorld::Impl
{
    physics_detail::BulletScene scene;
    physics_detail::ContactTracker tracker;
    std::unordered_set<Volume*> known; // every volume that points back at us
    std::uint64_t nextVolumeId = 1;
    int delivering = 0;                  // depth of Deliver calls on the stack
    std::vector<ContactEvent> postponed; // exits owed by volumes destroyed in the middle of an event
    TriggerWatcher* watcher = nullptr;

    void Deliver(const std::vector<ContactEvent>& events,
                 const std::vector<physics_detail::CollisionData>& data);
    void DeliverOne(const ContactEvent& e, const std::vector<physics_detail::CollisionData>& data);
};

namespace
{
// Calls `call` on every enabled component of the object that overrides `hook`. The list is taken first:
// a handler may add, switch off or destroy components, and each is checked again just before its call.
template <class F> void Notify(SceneObject& object, Hook hook, F&& call)
{
    if (!object.IsAlive() || !object.ActiveInHierarchy())
        return;
    Component* inline_[8];
    std::vector<Component*> more;
    size_t count = 0;
    for (const auto& c : object.Components())
    {
        if (!c->Type().Overrides(hook))
            continue;
        if (count < 8)
            inline_[count] = c.get();
        else
            more.push_back(c.get());
        ++count;
    }
    for (size_t i = 0; i < count; ++i)
    {
        Component* c = i < 8 ? inline_[i] : more[i - 8];
        if (c->IsAlive() && c->IsActiveAndEnabled())
            call(*c);
    }
}

void NotifyTrigger(ContactKind kind, Volume& self, Volume& other)
{
    switch (kind)
    {
    case ContactKind::TriggerEnter:
        Notify(self.Object(), Hook::OnTriggerEnter, [&](Component& c) { c.OnTriggerEnter(other); });
        break;
    case ContactKind::TriggerStay:
        Notify(self.Object(), Hook::OnTriggerStay, [&](Component& c) { c.OnTriggerStay(other); });
        break;
    case ContactKind::TriggerExit:
        Notify(self.Object(), Hook::OnTriggerExit, [&](Component& c) { c.OnTriggerExit(other); });
        break;
    case ContactKind::CollisionEnter:
        break;
    }
}

Collision MakeCollision(const EventSide& other, const physics_detail::CollisionData& data, bool flip)
{
    Collision c;
    c.other = other.volume;
    c.otherObject = &other.volume->Object();
    c.otherBody = other.body && other.body->IsAlive() ? other.body : nullptr;
    c.relativeVelocity = flip ? -data.relativeVelocity : data.relativeVelocity;
    c.contacts = data.contacts;
    if (flip)
        for (ContactPoint& p : c.contacts)
            p.normal = -p.normal;
    return c;
}
} // namespace

void PhysicsWorld::Impl::Deliver(const std::vector<ContactEvent>& events,
                                 const std::vector<physics_detail::CollisionData>& data)
{
    // `events` is a snapshot: handlers may destroy, switch off, move or spawn things meanwhile. A destroyed
    // volume's memory lasts until the end of the frame, so the raw pointers stay readable here.
    ++delivering;
    for (const ContactEvent& e : events)
    {
        DeliverOne(e, data);
        // A volume destroyed by a handler owes exits; they follow the event that was being delivered, so
        // that no side hears an exit before the enter it balances.
        while (!postponed.empty())
        {
            std::vector<ContactEvent> owed;
            owed.swap(postponed);
            for (const ContactEvent& exit : owed)
                DeliverOne(exit, data);
        }
    }
    --delivering;
}

void PhysicsWorld::Impl::DeliverOne(const ContactEvent& e,
                                    const std::vector<physics_detail::CollisionData>& data)
{
    Volume& a = *e.a.volume;
    Volume& b = *e.b.volume;
    if (e.kind == ContactKind::TriggerExit)
    {
        // The pair is over either way; each side hears of it while its object is still in the scene.
        NotifyTrigger(e.kind, a, b);
        NotifyTrigger(e.kind, b, a);
        return;
    }
    if (!IsCurrent(e.a) || !IsCurrent(e.b))
        return;
    if (e.kind == ContactKind::CollisionEnter)
    {
        const auto& d = data[static_cast<size_t>(e.collision)];
        Collision forA = MakeCollision(e.b, d, false);
        Notify(a.Object(), Hook::OnCollisionEnter, [&](Component& c) { c.OnCollisionEnter(forA); });
        Collision forB = MakeCollision(e.a, d, true);
        Notify(b.Object(), Hook::OnCollisionEnter, [&](Component& c) { c.OnCollisionEnter(forB); });
        return;
    }
    const bool enter = e.kind == ContactKind::TriggerEnter;
    if (enter)
        tracker.MarkEntered(e.key);
    if (enter && watcher)
        watcher->BeforeEnter(a, b);
    // Both sides hear an enter once it started, so that the exit which follows it balances on both.
    NotifyTrigger(e.kind, a, b);
    NotifyTrigger(e.kind, b, a);
    if (enter && watcher)
        watcher->AfterEnter(a, b);
}

bool PhysicsWorld::IsCurrent(const EventSide& side)
{
    return side.volume->IsAlive() && side.volume->m_Record &&
           side.volume->m_Registration == side.registration;
}

// ---- Lifetime ------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : m_Engine(engine), m_Impl(std::make_unique<Impl>())
{
    // Before any volume is added from code, or the types would be known by their C++ names only.
    RegisterPhysicsTypes();
    engine.AddSystem(*this);
    engine.GetWorld().SetService<PhysicsWorld>(this);
    AdoptLiveComponents();
}

PhysicsWorld::~PhysicsWorld()
{
    m_Engine.RemoveSystem(*this);
    if (m_Engine.GetWorld().FindService<PhysicsWorld>() == this)
        m_Engine.GetWorld().SetService<PhysicsWorld>(nullptr);
    for (Volume* v : m_Impl->known)
    {
        v->m_Physics = nullptr;
        v->m_Record = nullptr;
    }
    for (RigidBody* b : m_Impl->scene.Bodies())
    {
        b->m_Physics = nullptr;
        b->m_Record = nullptr;
    }
}

void PhysicsWorld::AdoptLiveComponents()
{
    // Volumes and bodies switched on before we existed never told us; walk the scene once for them.
    std::vector<SceneObject*> stack = m_Engine.GetWorld().RootObjects();
    std::reverse(stack.begin(), stack.end());
    std::vector<Volume*> volumes;
    while (!stack.empty())
    {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy())
            continue;
        for (const auto& c : o->Components())
        {
            if (!c->IsActiveAndEnabled())
                continue;
            if (auto* body = dynamic_cast<RigidBody*>(c.get()))
                AddBody(*body);
            else if (auto* volume = dynamic_cast<Volume*>(c.get()))
                volumes.push_back(volume);
        }
        for (size_t i = o->ChildCount(); i-- > 0;)
            stack.push_back(&o->Child(i));
    }
    for (Volume* v : volumes)
        AddVolume(*v);
}

Vector3 PhysicsWorld::Gravity() const
{
    return m_Impl->scene.Gravity();
}

void PhysicsWorld::SetGravity(Vector3 gravity)
{
    m_Impl->scene.SetGravity(gravity);
}

void PhysicsWorld::SetTriggerWatcher(TriggerWatcher* watcher)
{
    m_Impl->watcher = watcher;
}

size_t PhysicsWorld::VolumeCount() const
{
    return m_Impl->scene.VolumeCount();
}

size_t PhysicsWorld::BodyCount() const
{
    return m_Impl->scene.BodyCount();
}

size_t PhysicsWorld::TouchingPairCount() const
{
    return m_Impl->tracker.TouchingPairCount();
}

// ---- The step ------------------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt)
{
    auto& scene = m_Impl->scene;
    // Poses in, dynamics, poses out, then the collision pass on the new poses.
    scene.Prepare(dt);
    scene.Simulate(dt, m_Impl->tracker);
    // Touching pairs against the last step's: enter, stay, exit; solid pairs that began.
    scene.ReportTouches(m_Impl->tracker);
    scene.FinishStep();
    std::vector<ContactEvent> events;
    std::vector<physics_detail::CollisionData> collisions;
    m_Impl->tracker.FinishStep(events, collisions);
    // Delivery comes last, when Bullet is no longer being walked, since handlers may change anything.
    m_Impl->Deliver(events, collisions);
}

// ---- Registration --------------------------------------------------------------------------------------

void PhysicsWorld::AddVolume(Volume& volume)
{
    if (volume.m_Record)
        return;
    if (volume.m_VolumeId == 0)
        volume.m_VolumeId = m_Impl->nextVolumeId++;
    volume.m_Physics = this;
    ++volume.m_Registration;
    physics_detail::VolumeKey key{volume.Object().Id(), volume.m_VolumeId};
    volume.m_Record = &m_Impl->scene.AddVolume(volume, key, volume.m_Registration);
    m_Impl->known.insert(&volume);
}

void PhysicsWorld::RemoveVolume(Volume& volume)
{
    if (!volume.m_Record)
        return;
    m_Impl->tracker.LoseVolume(volume);
    m_Impl->scene.RemoveVolume(*volume.m_Record);
    volume.m_Record = nullptr;
}

void PhysicsWorld::FlushVolumeExits(Volume& volume)
{
    // Its memory goes at the end of the frame, before the next step could deliver these: raise them now.
    std::vector<ContactEvent> owed;
    m_Impl->tracker.TakeOwedExits(volume, owed);
    if (owed.empty())
        return;
    if (m_Impl->delivering > 0)
        m_Impl->postponed.insert(m_Impl->postponed.end(), owed.begin(), owed.end());
    else
        m_Impl->Deliver(owed, {});
}

void PhysicsWorld::ForgetVolume(Volume& volume)
{
    if (volume.m_Record)
        m_Impl->scene.RemoveVolume(*volume.m_Record);
    m_Impl->tracker.Forget(volume);
    m_Impl->known.erase(&volume);
    volume.m_Record = nullptr;
    volume.m_Physics = nullptr;
}

void PhysicsWorld::AddBody(RigidBody& body)
{
    if (body.m_Record)
        return;
    body.m_Physics = this;
    body.m_Record = &m_Impl->scene.AddBody(body);
}

void PhysicsWorld::RemoveBody(RigidBody& body)
{
    if (!body.m_Record)
        return;
    m_Impl->scene.RemoveBody(*body.m_Record);
    body.m_Record = nullptr;
    body.m_Physics = nullptr;
}
} // namespace platform
