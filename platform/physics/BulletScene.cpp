// BulletScene: the step. Records catch up with their components, dynamics advance and write back, and
// the collision pass runs on the new poses.
//
// Sleep and wake, in one place:
// - A volume that stands still (no body moves it) is its own static Bullet object and always sleeps, so
//   the world never re-bounds it; Place re-bounds it by hand on the rare step it is moved.
// - A volume carried by a body never sleeps, nor does a body that carries a trigger or is kinematic: a still
//   player would fall asleep inside a trigger and raise a false exit (Rebuild sets maySleep).
// - Any other dynamic body (debris, a thrown stick) may sleep when Bullet puts it to rest. It is woken at
//   the start of a step (PrepareBody) when anyone touched it while it slept: put elsewhere (its pose is not
//   the one the last write-back left), given a velocity or a pending push or force, or its gravity changed.
// - Asleep, its write-back leaves the pose alone and reads as at rest (WriteBack).
// - A pair where neither side is awake keeps its contact points (ClearNoResponseManifolds): Bullet does
//   not test it again, and its points still lie where the two touch.
//
// Shapes and bodies are built in BulletBodies.cpp, the collision passes and their touches are read in
// BulletContacts.cpp, and the sweeps of continuous bodies run in BulletSweeps.cpp.
#include "platform/physics/BulletScene.h"

#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/BulletCommon.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>

namespace platform::physics_detail
{
namespace
{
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
    if (record.body)
        std::erase(record.body->volumes, &record);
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
    RefreshListeners();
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
         rb.m_PendingVelocityChange != Vector3::Zero() || rb.m_PendingForce != Vector3::Zero() ||
         gravityChanged))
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
        for (VolumeRecord* v : b.volumes)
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

} // namespace platform::physics_detail
