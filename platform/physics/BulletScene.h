// BulletScene: the Bullet world behind PhysicsWorld, with one record per volume and per rigid body.
// Only this folder includes Bullet.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Volume.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class RigidBody;
class Transform;
} // namespace platform

namespace platform::physics_detail
{
// A world pose as Transform keeps it.
struct Pose
{
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    bool operator==(const Pose&) const = default;
};
Pose WorldPose(const Transform& transform);

struct BodyRecord;

// What a volume's Bullet shape was built from; any change rebuilds it.
struct ShapeKey
{
    VolumeShape kind = VolumeShape::Box;
    Vector3 size;
    Vector3 scale;
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};

struct VolumeRecord
{
    Volume* volume = nullptr;
    VolumeKey key;
    std::uint32_t registration = 0;
    BodyRecord* body = nullptr; // the body that moves it; null when it stands still
    std::unique_ptr<btConvexInternalShape> shape;
    // Its own Bullet object: for a trigger, or a volume that stands still. Solid volumes of a body are
    // children of the body's compound shape instead (childIndex).
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;
    ShapeKey shapeKey;
    Pose objectPose;                                 // this step's pose of the volume's object
    btTransform placed = btTransform::getIdentity(); // the pose last given to its own object
    Pose placedFrom; // the object pose and centre it was computed from, for volumes that stand still
    Vector3 placedCenter;
    // Where a continuous body's volume ended the last step.
    btTransform sweptFrom = btTransform::getIdentity();
    bool sweepReady = false;
    // What the volume was last built and placed from; most of a track never moves, and comparing a pose
    // version is far cheaper than composing world poses.
    std::uint64_t builtPoseVersion = 0;
    bool built = false;
    Vector3 builtCenter;
    // Whether a component of the volume's object hears collisions (overrides OnCollisionEnter), as of the
    // object's component list at listensVersion; refreshed at Prepare.
    bool listens = false;
    bool listensKnown = false;
    std::uint32_t listensVersion = 0;
};

struct BodyRecord
{
    RigidBody* body = nullptr;
    int filterId = 0; // marks the body's own Bullet objects, which never pair with each other
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<VolumeRecord*> children; // by compound child index
    std::vector<VolumeRecord*> volumes;  // every volume it carries, triggers too, in registration order
    bool childListens = false;           // a solid child hears collisions; refreshed at Prepare
    // One solid volume centred on the object is the body's shape itself: Bullet's continuous detection
    // only works for convex body shapes, never for compounds.
    bool direct = false;
    bool inWorld = false;
    bool needsRebuild = true;
    bool kinematic = false; // as built
    bool debris = false;    // as built
    bool maySleep = false;  // dynamic and carrying no trigger: Bullet may put it to sleep
    float mass = 0.0f;      // as applied
    bool massReported = false;
    Pose written; // the object's pose as the last write-back left it
    bool hasWritten = false;
    Vector3 velocityBefore;  // at the start of the step, for collision data
    Vector3 velocityWritten; // velocities as the last write-back left them: a change is a push that wakes it
    Vector3 angularWritten;
};

class BulletScene
{
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    Vector3 Gravity() const { return m_Gravity; }
    void SetGravity(Vector3 gravity);

    VolumeRecord& AddVolume(Volume& volume, VolumeKey key, std::uint32_t registration);
    void RemoveVolume(VolumeRecord& record);
    BodyRecord& AddBody(RigidBody& body);
    void RemoveBody(BodyRecord& record);
    std::vector<RigidBody*> Bodies() const;

    // One step, in this order: records catch up with their components and take the transforms' poses;
    // dynamics advance and write back; then the collision pass runs on the new poses.
    // Simulate also reports the solid touches the solver met inside the step: a hard hit can be over
    // (bounced apart) before the collision pass that follows.
    void Prepare(float dt);
    void Simulate(float dt, ContactTracker& tracker);
    // Touching pairs of the collision pass, then pairs that continuous bodies swept through.
    void ReportTouches(ContactTracker& tracker);
    void FinishStep();

    size_t VolumeCount() const { return m_Volumes.size(); }
    size_t BodyCount() const { return m_Bodies.size(); }

private:
    struct SweepCollector;

    void ResolveAttachments();
    void RefreshListeners();
    static bool InputsUnchanged(const VolumeRecord& v);
    static void RememberInputs(VolumeRecord& v);
    void RefreshShape(VolumeRecord& v);
    void RefreshChildPose(VolumeRecord& v);
    void BuildOwnObject(VolumeRecord& v);
    void Unbuild(VolumeRecord& v);
    void TakeOut(BodyRecord& b);
    void Rebuild(BodyRecord& b);
    void PrepareBody(BodyRecord& b, float dt);
    void ApplyMass(BodyRecord& b);
    void ApplyContinuous(BodyRecord& b);
    void Place(VolumeRecord& v);
    void WriteBack(BodyRecord& b);
    void ClearNoResponseManifolds();
    void ReportManifolds(ContactTracker& tracker, bool solidsOnly);
    void ReportSweeps(ContactTracker& tracker);
    btTransform CurrentWorld(const VolumeRecord& v) const;
    btTransform RelativeToBody(const VolumeRecord& v, const BodyRecord& b) const;
    VolumeRecord* VolumeOf(const btCollisionObject* object, int childIndex) const;
    EventSide Side(const VolumeRecord& v) const;
    static bool IsDynamic(const BodyRecord* b);
    static bool CarriesTrigger(const BodyRecord& b);
    static bool Listens(const VolumeRecord& v) { return v.listens; }
    static bool IsHeardPair(const btCollisionObject& a, const btCollisionObject& b);
    static void AfterStepNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info);

    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;

    std::vector<std::unique_ptr<VolumeRecord>> m_Volumes; // in registration order
    std::vector<std::unique_ptr<BodyRecord>> m_Bodies;
    std::vector<VolumeRecord*> m_Changed; // this step's volumes whose inputs changed
    Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
    int m_NextFilterId = 1;
    bool m_StructureDirty = true;
};
} // namespace platform::physics_detail
