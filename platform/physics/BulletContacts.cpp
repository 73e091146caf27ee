// BulletContacts: the collision passes and the touches read from them.
//
// Which pairs each pass reports, and why:
// - Inside the dynamics step (Simulate, after stepSimulation) only solid pairs are read: the solver met
//   them during the step, and a hard hit can be over (bounced apart) before the pass that follows.
// - After the step, a second collision pass runs on the new poses, or dynamic bodies would report a step
//   late. Its near callback tests only heard pairs (IsHeardPair): every trigger pair, and a solid pair
//   only where a dynamic body takes part and a component on either side listens for collisions. Every other
//   pair (debris on the ground, say) is left to the next step's own pass, which runs on these same poses.
// - Manifolds of triggers are emptied before that pass, since Bullet keeps stale points in them that would
//   read as false stays; pairs where neither side is awake keep theirs (they are not tested again).
// - ReportTouches then reads every manifold: trigger points at zero distance or less, and solid points
//   within kSolidTouchSlop of a heard pair, refreshed first so stale points drop out.
#include "platform/physics/BulletScene.h"

#include "platform/object/SceneObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/BulletCommon.h"

#include <algorithm>

namespace platform::physics_detail
{
namespace
{
constexpr float kSolidTouchSlop = 0.01f; // metres; solid surfaces this close count as touching
} // namespace

bool BulletScene::IsHeardPair(const btCollisionObject& a, const btCollisionObject& b)
{
    // A pair whose touches may be reported: a trigger pair always; a solid pair only where a dynamic body
    // takes part and a component of either side listens for collisions. Both collision passes and the
    // reading of their points skip the others.
    if (!a.hasContactResponse() || !b.hasContactResponse())
        return true;
    auto dynamicBody = [](const btCollisionObject& o) {
        return o.getUserIndex() == kBodyOwner &&
               !static_cast<const BodyRecord*>(o.getUserPointer())->kinematic;
    };
    if (!dynamicBody(a) && !dynamicBody(b))
        return false;
    auto listens = [](const btCollisionObject& o)
    {
        if (o.getUserIndex() == kVolumeOwner)
            return Listens(*static_cast<const VolumeRecord*>(o.getUserPointer()));
        if (o.getUserIndex() != kBodyOwner)
            return true; // not ours: leave it to Bullet
        return static_cast<const BodyRecord*>(o.getUserPointer())->childListens;
    };
    return listens(a) || listens(b);
}

void BulletScene::AfterStepNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                        const btDispatcherInfo& info)
{
    const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (IsHeardPair(a, b))
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void BulletScene::ClearNoResponseManifolds()
{
    for (int i = 0; i < m_Dispatcher->getNumManifolds(); ++i)
    {
        btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // A pair where neither side is awake is not tested again, so its points stand: both lie where they
        // touched. Clearing them would read as a false exit.
        if (!o0->isActive() && !o1->isActive())
            continue;
        if (!o0->hasContactResponse() || !o1->hasContactResponse())
            m->clearManifold();
    }
}

// ---- Touches ---------------------------------------------------------------------------------------------

VolumeRecord* BulletScene::VolumeOf(const btCollisionObject* object, int childIndex) const
{
    if (object->getUserIndex() == kVolumeOwner)
        return static_cast<VolumeRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyOwner)
        return nullptr;
    auto* body = static_cast<BodyRecord*>(object->getUserPointer());
    if (body->direct)
        return body->children.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size()))
        return nullptr;
    return body->children[static_cast<size_t>(childIndex)];
}

EventSide BulletScene::Side(const VolumeRecord& v) const
{
    return {v.volume, v.registration, v.body ? v.body->body : nullptr};
}

void BulletScene::ReportTouches(ContactTracker& tracker)
{
    ReportManifolds(tracker, false);
    ReportSweeps(tracker);
}

void BulletScene::ReportManifolds(ContactTracker& tracker, bool solidsOnly)
{
    for (int i = 0; i < m_Dispatcher->getNumManifolds(); ++i)
    {
        btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0)
            continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool response = o0->hasContactResponse() && o1->hasContactResponse();
        if (solidsOnly && !response)
            continue;
        if (response && !IsHeardPair(*o0, *o1))
            continue; // no touch of this pair is heard: its points are the solver's business alone
        if (response && !solidsOnly)
            m->refreshContactPoints(o0->getWorldTransform(), o1->getWorldTransform()); // drop stale points
        for (int k = 0; k < m->getNumContacts(); ++k)
        {
            const btManifoldPoint& p = m->getContactPoint(k);
            VolumeRecord* v0 = VolumeOf(o0, p.m_index0);
            VolumeRecord* v1 = VolumeOf(o1, p.m_index1);
            if (!v0 || !v1 || v0 == v1)
                continue;
            if (v0->shapeKey.trigger || v1->shapeKey.trigger)
            {
                if (p.getDistance() <= 0.0f)
                    tracker.AddTriggerTouch(Side(*v0), v0->key, Side(*v1), v1->key);
                continue;
            }
            if (p.getDistance() > kSolidTouchSlop || (!IsDynamic(v0->body) && !IsDynamic(v1->body)))
                continue;
            if (!Listens(*v0) && !Listens(*v1))
                continue; // nobody hears this touch's collision enter, so it is not worth tracking
            ContactPoint contact;
            contact.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            contact.normal = FromBt(p.m_normalWorldOnB); // on body 1, pointing towards body 0
            contact.separation = p.getDistance();
            Vector3 v0Velocity = v0->body ? v0->body->velocityBefore : Vector3::Zero();
            Vector3 v1Velocity = v1->body ? v1->body->velocityBefore : Vector3::Zero();
            tracker.AddSolidTouch(Side(*v0), v0->key, Side(*v1), v1->key, contact, v0Velocity - v1Velocity);
        }
    }
}

void BulletScene::RefreshListeners()
{
    // Whether a side listens is asked for every pair of both passes; it only changes when a component joins
    // or leaves the volume's object.
    for (auto& v : m_Volumes)
    {
        const SceneObject& object = v->volume->Object();
        if (v->listensKnown && v->listensVersion == object.ComponentsVersion())
            continue;
        v->listens = std::any_of(object.Components().begin(), object.Components().end(),
                                 [](const auto& c) { return c->Type().Overrides(Hook::OnCollisionEnter); });
        v->listensVersion = object.ComponentsVersion();
        v->listensKnown = true;
    }
    for (auto& b : m_Bodies)
        b->childListens = std::any_of(b->children.begin(), b->children.end(),
                                      [](const VolumeRecord* child) { return child->listens; });
}
} // namespace platform::physics_detail
