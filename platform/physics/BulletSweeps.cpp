// BulletSweeps: swept tests of continuous bodies. Bullet's continuous detection only stops a solid body at
// a solid surface; a fast stick or bullet would still step over a thin trigger (a door's zone) between two
// steps, so each of its volumes is swept from where it ended the last step to where it is now, and every
// trigger met along the way is reported as a touch.
#include "platform/physics/BulletScene.h"

#include "platform/physics/BulletCommon.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics_detail
{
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
