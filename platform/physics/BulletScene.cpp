// BulletScene: keeps Bullet's objects in step with the volumes and bodies, runs the step and reads touches.
#include "platform/physics/BulletScene.h"

#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/RigidBody.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace platform::physics_detail
{
namespace
{
// Explicit groups: with Bullet's defaults two kinematic bodies would never pair. Volumes that stand still
// only pair with moving ones, so the scenery is never tested against itself; debris pairs with everything
// but other debris.
constexpr int kStillGroup = 1 << 6;
constexpr int kMovingGroup = 1 << 7;
constexpr int kDebrisGroup = 1 << 8;
constexpr int kStillMask = kMovingGroup | kDebrisGroup;
constexpr int kMovingMask = kStillGroup | kMovingGroup | kDebrisGroup;
constexpr int kDebrisMask = kStillGroup | kMovingGroup;

// What a Bullet object's user pointer points at.
constexpr int kVolumeOwner = 1;
constexpr int kBodyOwner = 2;

constexpr float kMinExtent = 1e-3f;      // metres; flatter shapes are thickened to this
constexpr float kBoxMargin = 0.04f;      // Bullet's default, kept inside the box
constexpr float kSolidTouchSlop = 0.01f; // metres; solid surfaces this close count as touching

btVector3 ToBt(Vector3 v)
{
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quaternion q)
{
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}

Vector3 Abs(Vector3 v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The volume's world pose: its object's pose moved by the (scaled, rotated) centre offset.
btTransform VolumeWorld(const Pose& object, Vector3 center)
{
    Vector3 position = object.position + object.rotation * Vector3::Scale(object.scale, center);
    return btTransform(ToBt(object.rotation), ToBt(position));
}

std::unique_ptr<btConvexInternalShape> MakeShape(const ShapeKey& key)
{
    if (key.kind == VolumeShape::Sphere)
    {
        float largest = std::max({key.scale.x, key.scale.y, key.scale.z});
        return std::make_unique<btSphereShape>(std::max(std::fabs(key.size.x) * largest, kMinExtent));
    }
    Vector3 half = Abs(Vector3::Scale(key.size, key.scale)) * 0.5f;
    half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // The margin lives inside the box: a thin box (a door, a finish line) needs a thinner one.
    float thinnest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(kBoxMargin, thinnest * 0.5f));
    return box;
}

// Pairs by group and mask, never two objects of the same body.
struct PairFilter final : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return o0->getUserIndex2() == 0 || o0->getUserIndex2() != o1->getUserIndex2();
    }
};
} // namespace

Pose WorldPose(const Transform& transform)
{
    // The transform keeps its world pose until something above it moves.
    return {transform.Position(), transform.Rotation(), transform.LossyScale()};
}

struct BulletScene::SweepCollector final : btCollisionWorld::ConvexResultCallback
{
    SweepCollector(const BulletScene& scene, const VolumeRecord& self) : m_Scene(scene), m_Self(self)
    {
        m_collisionFilterGroup = kMovingGroup;
        m_collisionFilterMask = kMovingMask;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!ConvexResultCallback::needsCollision(proxy))
            return false;
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other->getUserIndex2() == m_Self.body->filterId)
            return false;
        // Solid against solid is Bullet's own continuous detection; a sweep looks for trigger pairs.
        if (other->getUserIndex() == kBodyOwner)
            return m_Self.shapeKey.trigger;
        auto* volume = static_cast<const VolumeRecord*>(other->getUserPointer());
        return m_Self.shapeKey.trigger || volume->shapeKey.trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        if (VolumeRecord* hit = m_Scene.VolumeOf(result.m_hitCollisionObject, child))
            hits.push_back(hit);
        // Keep the fraction: every hit along the way counts, not just the first.
        return m_closestHitFraction;
    }

    std::vector<VolumeRecord*> hits;

private:
    const BulletScene& m_Scene;
    const VolumeRecord& m_Self;
};

// ---- Setup ---------------------------------------------------------------------------------------------

BulletScene::BulletScene()
    : m_Config(std::make_unique<btDefaultCollisionConfiguration>()),
      m_Dispatcher(std::make_unique<btCollisionDispatcher>(m_Config.get())),
      m_Broadphase(std::make_unique<btDbvtBroadphase>()),
      m_Solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_World(std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Config.get())),
      m_Filter(std::make_unique<PairFilter>())
{
    m_World->setGravity(ToBt(m_Gravity));
    // What the solver moves is debris, thrown sticks and bullets; none of them stacks, so half of Bullet's
    // default iterations are plenty.
    m_World->getSolverInfo().m_numIterations = 5;
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    // Still volumes sleep and are only re-bounded when they move; moving ones never sleep.
    m_World->setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene()
{
    // Bullet objects must leave the world before they are deleted.
    for (auto& v : m_Volumes)
        if (v->object)
            m_World->removeCollisionObject(v->object.get());
    for (auto& b : m_Bodies)
        if (b->inWorld)
            m_World->removeRigidBody(b->rigid.get());
}

void BulletScene::SetGravity(Vector3 gravity)
{
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
}

std::vector<RigidBody*> BulletScene::Bodies() const
{
    std::vector<RigidBody*> out;
    for (const auto& b : m_Bodies)
        out.push_back(b->body);
    return out;
}

// ---- Records ---------------------------------------------------------------------------------------------

VolumeRecord& BulletScene::AddVolume(Volume& volume, VolumeKey key, std::uint32_t registration)
{
    auto record = std::make_unique<VolumeRecord>();
    record->volume = &volume;
    record->key = key;
    record->registration = registration;
    m_Volumes.push_back(std::move(record));
    m_StructureDirty = true;
    return *m_Volumes.back();
}

void BulletScene::RemoveVolume(VolumeRecord& record)
{
    Unbuild(record);
    m_Volumes.erase(
        std::find_if(m_Volumes.begin(), m_Volumes.end(), [&](auto& v) { return v.get() == &record; }));
}

BodyRecord& BulletScene::AddBody(RigidBody& body)
{
    auto record = std::make_unique<BodyRecord>();
    record->body = &body;
    record->filterId = m_NextFilterId++;
    m_Bodies.push_back(std::move(record));
    m_StructureDirty = true;
    return *m_Bodies.back();
}

void BulletScene::RemoveBody(BodyRecord& record)
{
    TakeOut(record);
    // Its volumes stand still from now on (or join a body further up at the next step).
    for (auto& v : m_Volumes)
    {
        if (v->body != &record)
            continue;
        Unbuild(*v);
        v->body = nullptr;
    }
    m_StructureDirty = true;
    m_Bodies.erase(
        std::find_if(m_Bodies.begin(), m_Bodies.end(), [&](auto& b) { return b.get() == &record; }));
}

void BulletScene::ResolveAttachments()
{
    for (auto& v : m_Volumes)
    {
        RigidBody* body = v->volume->AttachedRigidBody();
        BodyRecord* record = body ? body->m_Record : nullptr;
        if (record == v->body)
            continue;
        Unbuild(*v);
        v->body = record;
        if (record)
            record->needsRebuild = true;
    }
    m_StructureDirty = false;
}

void BulletScene::Unbuild(VolumeRecord& v)
{
    if (v.object)
    {
        m_World->removeCollisionObject(v.object.get());
        v.object.reset();
    }
    if (v.childIndex >= 0 && v.body)
        TakeOut(*v.body); // its compound refers to the shape about to go
    v.childIndex = -1;
    v.shape.reset();
    v.sweepReady = false;
}

void BulletScene::TakeOut(BodyRecord& b)
{
    if (b.inWorld)
        m_World->removeRigidBody(b.rigid.get());
    b.inWorld = false;
    b.needsRebuild = true;
    for (VolumeRecord* child : b.children)
        child->childIndex = -1;
    b.children.clear();
}

bool BulletScene::InputsUnchanged(const VolumeRecord& v)
{
    const Volume& volume = *v.volume;
    return v.built && v.shape && volume.GetTransform().PoseVersion() == v.builtPoseVersion &&
           volume.Center() == v.builtCenter && volume.IsTrigger() == v.shapeKey.trigger &&
           volume.Shape() == v.shapeKey.kind && volume.ShapeSize() == v.shapeKey.size;
}

void BulletScene::RememberInputs(VolumeRecord& v)
{
    v.builtCenter = v.volume->Center();
    v.builtPoseVersion = v.volume->GetTransform().PoseVersion();
    v.built = true;
}

void BulletScene::RefreshShape(VolumeRecord& v)
{
    v.objectPose = WorldPose(v.volume->GetTransform());
    ShapeKey key{v.volume->Shape(), v.volume->ShapeSize(), Abs(v.objectPose.scale), v.volume->IsTrigger()};
    if (v.shape && key == v.shapeKey)
    {
        if (v.childIndex >= 0)
            RefreshChildPose(v);
        return;
    }
    Unbuild(v);
    v.shapeKey = key;
    v.shape = MakeShape(key);
    if (v.body && !key.trigger)
        TakeOut(*v.body); // joins the body's compound at its rebuild
    else
        BuildOwnObject(v);
    if (v.body && key.trigger && v.body->maySleep)
        v.body->needsRebuild = true; // it carries a trigger now, so it must stay awake

}

void BulletScene::RefreshChildPose(VolumeRecord& v)
{
    // A solid volume moved on its body (a new centre, a child object that moved): its place in the shape.
    BodyRecord& b = *v.body;
    btTransform relative = RelativeToBody(v, b);
    if (b.direct)
    {
        if (!(relative == btTransform::getIdentity()))
            TakeOut(b);
        return;
    }
    if (!(relative == b.compound->getChildTransform(v.childIndex)))
        b.compound->updateChildTransform(v.childIndex, relative);
}

void BulletScene::BuildOwnObject(VolumeRecord& v)
{
    v.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *v.object;
    o.setCollisionShape(v.shape.get());
    int flags = o.getCollisionFlags();
    if (v.shapeKey.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= v.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setUserPointer(&v);
    o.setUserIndex(kVolumeOwner);
    o.setUserIndex2(v.body ? v.body->filterId : 0);
    v.placedFrom = v.objectPose;
    v.placedCenter = v.volume->Center();
    v.placed = VolumeWorld(v.placedFrom, v.placedCenter);
    o.setWorldTransform(v.placed);
    o.setInterpolationWorldTransform(v.placed);
    m_World->addCollisionObject(&o, v.body ? kMovingGroup : kStillGroup, v.body ? kMovingMask : kStillMask);
    // A carried volume must never sleep (a still player would fall asleep inside a trigger and leave it);
    // a volume that stands still sleeps so the world skips its bounds until it is moved.
    o.forceActivationState(v.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

btTransform BulletScene::RelativeToBody(const VolumeRecord& v, const BodyRecord& b) const
{
    // Walk local poses from the body's object down to the volume's, so the result stays exactly the same
    // while nothing between them moves (no inverse of a world pose, no drift).
    const Transform* chain[32];
    int depth = 0;
    const Transform* bodyTransform = &b.body->GetTransform();
    for (const Transform* t = &v.volume->GetTransform(); t && t != bodyTransform && depth < 32;
         t = t->Parent())
        chain[depth++] = t;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = WorldPose(*bodyTransform).scale;
    for (int i = depth - 1; i >= 0; --i)
    {
        const Transform& t = *chain[i];
        position = position + rotation * Vector3::Scale(scale, t.LocalPosition());
        rotation = rotation * t.LocalRotation();
        scale = Vector3::Scale(scale, t.LocalScale());
    }
    position = position + rotation * Vector3::Scale(scale, v.volume->Center());
    return btTransform(ToBt(rotation), ToBt(position));
}

void BulletScene::Rebuild(BodyRecord& b)
{
    TakeOut(b);
    RigidBody& rb = *b.body;
    auto compound = std::make_unique<btCompoundShape>(true, 1);
    float smallest = 0.0f;
    for (auto& v : m_Volumes)
    {
        if (v->body != &b || !v->shape || v->shapeKey.trigger)
            continue;
        v->childIndex = compound->getNumChildShapes();
        compound->addChildShape(RelativeToBody(*v, b), v->shape.get());
        b.children.push_back(v.get());
        btVector3 lo, hi;
        v->shape->getAabb(btTransform::getIdentity(), lo, hi);
        float extent = 0.5f * (hi - lo)[(hi - lo).minAxis()];
        smallest = b.children.size() == 1 ? extent : std::min(smallest, extent);
    }
    bool hasShape = !b.children.empty();
    b.direct = b.children.size() == 1 && compound->getChildTransform(0) == btTransform::getIdentity();
    btCollisionShape* shape = b.direct ? compound->getChildShape(0) : compound.get();

    if (!b.rigid)
    {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
        b.rigid = std::make_unique<btRigidBody>(info);
        Pose pose = WorldPose(rb.GetTransform());
        b.rigid->setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(pose.position)));
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
        b.written = pose;
        b.hasWritten = true;
        b.rigid->setUserIndex(kBodyOwner);
        b.rigid->setUserPointer(&b);
        b.rigid->setUserIndex2(b.filterId);
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    else
    {
        b.rigid->setCollisionShape(shape);
    }
    b.compound = std::move(compound); // the old compound goes only now that nothing refers to it

    b.kinematic = rb.IsKinematic();
    int flags = b.rigid->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    b.rigid->setCollisionFlags(flags | (b.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
    ApplyMass(b);
    if (rb.IsContinuous() && hasShape)
    {
        b.rigid->setCcdMotionThreshold(smallest);
        b.rigid->setCcdSweptSphereRadius(smallest * 0.5f);
    }
    else
    {
        b.rigid->setCcdMotionThreshold(0.0f);
    }
    // A body without solid volumes only carries triggers: it moves but pushes nothing.
    b.debris = rb.IsDebris();
    m_World->addRigidBody(b.rigid.get(), b.debris ? kDebrisGroup : kMovingGroup,
                          hasShape ? (b.debris ? kDebrisMask : kMovingMask) : 0);
    // A body carrying a trigger never sleeps: a still player would fall asleep inside a trigger and leave it.
    b.maySleep = !b.kinematic && hasShape && !CarriesTrigger(b);
    b.rigid->forceActivationState(b.maySleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b.rigid->setDeactivationTime(0.0f);
    b.body->m_Sleeping = false;
    b.inWorld = true;
    b.needsRebuild = false;
}

bool BulletScene::CarriesTrigger(const BodyRecord& b) const
{
    for (const auto& v : m_Volumes)
        if (v->body == &b && v->volume->IsTrigger())
            return true;
    return false;
}

void BulletScene::ApplyMass(BodyRecord& b)
{
    RigidBody& rb = *b.body;
    if (rb.Mass() <= 0.0f && !b.kinematic && !b.massReported)
    {
        Log::Error(fmt::format("mass {} kg cannot move; using {} kg (set a positive \"mass\")", rb.Mass(),
                               rb.EffectiveMass()),
                   &rb);
        b.massReported = true;
    }
    b.mass = rb.EffectiveMass();
    if (b.kinematic)
    {
        b.rigid->setMassProps(0.0f, btVector3(0, 0, 0));
        // Bullet marks a massless body static; a kinematic one must stay kinematic to move and push.
        b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    }
    else
    {
        btVector3 inertia(0, 0, 0);
        if (!b.children.empty())
            b.rigid->getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * b.mass); // a solid ball of 0.5 m
        b.rigid->setMassProps(b.mass, inertia);
    }
    b.rigid->updateInertiaTensor();
}

// ---- The step ------------------------------------------------------------------------------------------

void BulletScene::Prepare(float dt)
{
    if (m_StructureDirty)
        ResolveAttachments();
    // Move requests first, so that the volumes a body carries are placed where it goes.
    for (auto& b : m_Bodies)
    {
        RigidBody& rb = *b->body;
        if (!rb.m_MoveTarget)
            continue;
        rb.GetTransform().SetPosition(*rb.m_MoveTarget);
        rb.m_MoveTarget.reset();
    }
    m_Changed.clear();
    for (auto& v : m_Volumes)
    {
        if (InputsUnchanged(*v))
            continue;
        RefreshShape(*v);
        RememberInputs(*v);
        m_Changed.push_back(v.get());
    }
    for (auto& b : m_Bodies)
        if (b->needsRebuild || b->kinematic != b->body->IsKinematic() || b->debris != b->body->IsDebris())
            Rebuild(*b);
    for (auto& b : m_Bodies)
        PrepareBody(*b, dt);
    for (VolumeRecord* v : m_Changed)
        if (v->object)
            Place(*v);
}

void BulletScene::PrepareBody(BodyRecord& b, float dt)
{
    RigidBody& rb = *b.body;
    btRigidBody& rigid = *b.rigid;
    if (!b.kinematic && b.mass != rb.EffectiveMass())
        ApplyMass(b);
    const btVector3 gravity = rb.UseGravity() && !b.kinematic ? ToBt(m_Gravity) : btVector3(0, 0, 0);
    const bool gravityChanged = !(rigid.getGravity() == gravity);
    rigid.setGravity(gravity);
    Pose pose = WorldPose(rb.GetTransform());
    btTransform target(ToBt(pose.rotation), ToBt(pose.position));

    if (b.kinematic)
    {
        // Bullet derives a kinematic body's velocity from its last and new pose, so it pushes what it meets.
        btTransform from = rigid.getWorldTransform();
        rigid.setInterpolationWorldTransform(from);
        rigid.setWorldTransform(target);
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(from, target, dt, linear, angular);
        rb.m_Velocity = FromBt(linear);
        rb.m_AngularVelocity = FromBt(angular);
        b.velocityBefore = rb.m_Velocity;
        return;
    }
    const bool teleported = !b.hasWritten || !(pose == b.written);
    if (b.maySleep && !rigid.isActive() &&
        (teleported || rb.m_Velocity != b.velocityWritten || rb.m_AngularVelocity != b.angularWritten ||
         rb.m_PendingVelocityChange != Vector3::Zero() || rb.m_PendingForce != Vector3::Zero() || gravityChanged))
    {
        // Pushed, set moving or put elsewhere while asleep: it takes part in the step again.
        rigid.activate(true);
        rb.m_Sleeping = false;
    }
    if (teleported)
    {
        // Someone put the object elsewhere: a teleport, not a motion to sweep through.
        rigid.setWorldTransform(target);
        rigid.setInterpolationWorldTransform(target);
        for (VolumeRecord* child : b.children)
            child->sweepReady = false;
        for (auto& v : m_Volumes)
            if (v->body == &b)
                v->sweepReady = false;
    }
    rb.m_Velocity += rb.m_PendingVelocityChange;
    rb.m_PendingVelocityChange = Vector3::Zero();
    rigid.setLinearVelocity(ToBt(rb.m_Velocity));
    rigid.setAngularVelocity(ToBt(rb.m_AngularVelocity));
    rigid.applyCentralForce(ToBt(rb.m_PendingForce));
    rb.m_PendingForce = Vector3::Zero();
    b.velocityBefore = rb.m_Velocity;
    if (rb.IsContinuous() && !b.children.empty())
    {
        if (rigid.getCcdMotionThreshold() == 0.0f)
            b.needsRebuild = true; // picked up at the next step
    }
    else if (rigid.getCcdMotionThreshold() != 0.0f)
        rigid.setCcdMotionThreshold(0.0f);
}

void BulletScene::Place(VolumeRecord& v)
{
    Vector3 center = v.volume->Center();
    if (!v.body)
    {
        // Most of a track never moves: compare the inputs before building a Bullet pose.
        if (v.objectPose == v.placedFrom && center == v.placedCenter)
            return;
        v.placedFrom = v.objectPose;
        v.placedCenter = center;
        btTransform pose = VolumeWorld(v.objectPose, center);
        v.placed = pose;
        v.object->setWorldTransform(pose);
        m_World->updateSingleAabb(v.object.get()); // it sleeps, so the world would not do it
        return;
    }
    v.placed = VolumeWorld(v.objectPose, center);
    v.object->setWorldTransform(v.placed);
}

bool BulletScene::IsDynamic(const BodyRecord* b)
{
    return b && !b->kinematic;
}

void BulletScene::Simulate(float dt, ContactTracker& tracker)
{
    bool anyDynamic =
        std::any_of(m_Bodies.begin(), m_Bodies.end(), [](auto& b) { return IsDynamic(b.get()); });
    if (anyDynamic)
    {
        m_World->stepSimulation(dt, 0, dt);
        ReportManifolds(tracker, true);
        tracker.NextPass();
        for (auto& b : m_Bodies)
            if (IsDynamic(b.get()))
                WriteBack(*b);
        // Triggers carried by dynamic bodies follow the poses just written.
        for (auto& v : m_Volumes)
        {
            if (!v->object || !IsDynamic(v->body))
                continue;
            v->objectPose = WorldPose(v->volume->GetTransform());
            Place(*v);
        }
    }
    // The collision pass runs on the new poses, or dynamic bodies would report a step late. Manifolds of
    // triggers are emptied first: Bullet keeps stale points in them, which would read as false stays.
    // It only tests heard pairs (IsHeardPair); the others are tested by the next step's own pass, on these
    // same poses.
    ClearNoResponseManifolds();
    m_Dispatcher->setNearCallback(&BulletScene::AfterStepNearCallback);
    m_World->performDiscreteCollisionDetection();
    m_Dispatcher->setNearCallback(&btCollisionDispatcher::defaultNearCallback);
}

bool BulletScene::IsHeardPair(const btCollisionObject& a, const btCollisionObject& b)
{
    // A pair whose touches may be reported: a trigger pair always; a solid pair only where a dynamic body
    // takes part and a component of either side listens for collisions. Both collision passes and the
    // reading of their points skip the others.
    if (!a.hasContactResponse() || !b.hasContactResponse())
        return true;
    auto dynamicBody = [](const btCollisionObject& o) {
        return o.getUserIndex() == kBodyOwner && !static_cast<const BodyRecord*>(o.getUserPointer())->kinematic;
    };
    if (!dynamicBody(a) && !dynamicBody(b))
        return false;
    auto listens = [](const btCollisionObject& o) {
        if (o.getUserIndex() == kVolumeOwner)
            return Listens(*static_cast<const VolumeRecord*>(o.getUserPointer()));
        if (o.getUserIndex() != kBodyOwner)
            return true; // not ours: leave it to Bullet
        const auto& body = *static_cast<const BodyRecord*>(o.getUserPointer());
        return std::any_of(body.children.begin(), body.children.end(),
                           [](const VolumeRecord* child) { return Listens(*child); });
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

void BulletScene::WriteBack(BodyRecord& b)
{
    RigidBody& rb = *b.body;
    rb.m_Sleeping = b.maySleep && !b.rigid->isActive();
    if (rb.m_Sleeping && b.hasWritten)
    {
        // Asleep: where the last write left it, at rest.
        rb.m_Velocity = rb.m_AngularVelocity = Vector3::Zero();
        b.velocityWritten = b.angularWritten = Vector3::Zero();
        return;
    }
    const btTransform& t = b.rigid->getWorldTransform();
    Transform& transform = rb.GetTransform();
    transform.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    // Remember the pose as the transform now gives it back, so rounding is never taken for a teleport.
    b.written = WorldPose(transform);
    b.hasWritten = true;
    rb.m_Velocity = FromBt(b.rigid->getLinearVelocity());
    rb.m_AngularVelocity = FromBt(b.rigid->getAngularVelocity());
    b.velocityWritten = rb.m_Velocity;
    b.angularWritten = rb.m_AngularVelocity;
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

bool BulletScene::Listens(const VolumeRecord& v)
{
    for (const auto& c : v.volume->Object().Components())
        if (c->Type().Overrides(Hook::OnCollisionEnter))
            return true;
    return false;
}

btTransform BulletScene::CurrentWorld(const VolumeRecord& v) const
{
    if (v.object)
        return v.object->getWorldTransform();
    if (v.body->direct)
        return v.body->rigid->getWorldTransform();
    return v.body->rigid->getWorldTransform() * v.body->compound->getChildTransform(v.childIndex);
}

void BulletScene::ReportSweeps(ContactTracker& tracker)
{
    // Bullet's continuous detection only stops solid bodies at solid surfaces; a fast body would still step
    // over a thin trigger (a door's zone) between two steps. Sweep each of its volumes along the step.
    for (auto& v : m_Volumes)
    {
        if (!v->body || !v->sweepReady || !v->body->body->IsContinuous() || !v->shape)
            continue;
        if (!v->object && v->childIndex < 0)
            continue;
        btTransform to = CurrentWorld(*v);
        if ((to.getOrigin() - v->sweptFrom.getOrigin()).length2() < 1e-12f)
            continue;
        SweepCollector sweep(*this, *v);
        m_World->convexSweepTest(v->shape.get(), v->sweptFrom, to, sweep);
        for (VolumeRecord* hit : sweep.hits)
            if (hit != v.get())
                tracker.AddTriggerTouch(Side(*v), v->key, Side(*hit), hit->key);
    }
}

void BulletScene::FinishStep()
{
    for (auto& v : m_Volumes)
    {
        if (!v->body || !v->body->body->IsContinuous() || (!v->object && v->childIndex < 0))
            continue;
        v->sweptFrom = CurrentWorld(*v);
        v->sweepReady = true;
    }
}
} // namespace platform::physics_detail
