// PhysicsWorld: the physics step of the frame (Bullet underneath) and the contacts it reports to components.
#pragma once

#include "platform/loop/Engine.h"
#include "platform/math/Vector3.h"

#include <cstddef>
#include <memory>

namespace platform
{
class RigidBody;
class Volume;

namespace physics_detail
{
struct EventSide;
} // namespace physics_detail

// Sees every trigger enter as it is delivered, before and after the components' handlers ran, for tools
// that report what a run touched. It must change nothing in the scene.
class TriggerWatcher
{
public:
    virtual ~TriggerWatcher() = default;
    virtual void BeforeEnter(Volume& a, Volume& b) = 0;
    virtual void AfterEnter(Volume& a, Volume& b) = 0;
};

// Each step: poses of volumes and kinematic bodies are pushed from their transforms, dynamics advance by the
// step, dynamic bodies' poses are written back to their objects, then touches are found and compared with
// the last step's. New touching pairs raise OnTriggerEnter, kept ones OnTriggerStay, lost ones (also through
// switching a volume off, deactivating or destroying its object) OnTriggerExit, once; a pair touches as a
// trigger pair when either volume is a trigger. Solid pairs where a dynamic body takes part raise
// OnCollisionEnter when they start touching. Every event goes to the enabled components of both objects that
// override its hook, in an order set by object and volume ids, so runs repeat exactly.
//
// Create it after the engine and destroy it before: it adds itself to the engine's systems and installs
// itself as the world's PhysicsWorld service; volumes and bodies already live are taken in.
class PhysicsWorld final : public EngineSystem
{
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Metres per second squared; (0, -9.81, 0) by default.
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    // One step of `dt` seconds with its contacts; the engine calls it once per fixed step.
    void Step(float dt);
    void OnPhysicsStep(float dt) override { Step(dt); }

    // One watcher at a time; null removes it. The watcher must outlive its use here.
    void SetTriggerWatcher(TriggerWatcher* watcher);

    // For diagnostics and tests.
    size_t VolumeCount() const;
    size_t BodyCount() const;
    size_t TouchingPairCount() const;

private:
    friend class Volume;
    friend class RigidBody;
    struct Impl;

    void AddVolume(Volume& volume);
    void RemoveVolume(Volume& volume);     // switched off: its touches end with an exit
    void FlushVolumeExits(Volume& volume); // being destroyed: exits it still owes are raised now
    void ForgetVolume(Volume& volume);     // freed without hooks (world teardown): no events
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AdoptLiveComponents();
    // Still taking part in physics as the event saw it (not switched off, or off and on again, since).
    static bool IsCurrent(const physics_detail::EventSide& side);

    Engine& m_Engine;
    std::unique_ptr<Impl> m_Impl;
};
} // namespace platform
