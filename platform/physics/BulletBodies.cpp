// BulletBodies: the Bullet objects behind the records. A volume that stands still, and every trigger, is
// a Bullet object of its own; the solid volumes of a rigid body are the children of its compound shape (or,
// when there is one centred on the object, the body's shape itself, since Bullet's continuous detection
// works only on convex body shapes). A change of shape, trigger flag or attachment unbuilds what depended
// on it; a body is rebuilt whole at the next Prepare (needsRebuild), never in the middle of a pass.
#include "platform/physics/BulletScene.h"

#include "platform/log/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/BulletCommon.h"
#include "platform/physics/RigidBody.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform::physics_detail
{
namespace
{
constexpr float kMinExtent = 1e-3f; // metres; flatter shapes are thickened to this
constexpr float kBoxMargin = 0.04f; // Bullet's default, kept inside the box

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

} // namespace

// The volume's world pose: its object's pose moved by the (scaled, rotated) centre offset.
btTransform VolumeWorld(const Pose& object, Vector3 center)
{
    Vector3 position = object.position + object.rotation * Vector3::Scale(object.scale, center);
    return btTransform(ToBt(object.rotation), ToBt(position));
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
    for (auto& b : m_Bodies)
        b->volumes.clear();
    for (auto& v : m_Volumes)
        if (v->body)
            v->body->volumes.push_back(v.get());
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

bool BulletScene::CarriesTrigger(const BodyRecord& b)
{
    return std::any_of(b.volumes.begin(), b.volumes.end(),
                       [](const VolumeRecord* v) { return v->volume->IsTrigger(); });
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

} // namespace platform::physics_detail
