// The engine's physics step against a plain Bullet world holding the same volumes and bodies, stepped the
// same way in the same process: what our glue (poses in and out, the contact tracker, delivery) costs on
// top of Bullet's own step. Pieces falling in both worlds show the cost of each loose piece.
#include "bench/physics/TrackListener.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Builds the same track twice, once from engine objects and components and once from direct Bullet
// calls, with shared position functions and counts. The benchmark steps the two in turn with one
// step number, which alone decides where the runner stands and when the pieces are dropped again.
// Each constructor takes a step of its own, so first-step work stays out of the measured time. A
// size, position or count changed in one track has to change in the other too, or the two costs
// stop being comparable.
constexpr int kTriggers = 200; // pickups, gates and zones along the track
constexpr int kScenery = 40;   // solid boxes beside it
constexpr float kSpacing = 2.0f;
constexpr float kSpeed = 8.0f; // the runner's pace, metres per second
constexpr int kDropEvery = 60; // steps between two drops of the pieces

// CPU time of the calling thread, so time spent preempted is not counted, and neither is work done
// on other threads.
double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Sideways the triggers cycle through z = -1.5, 0 and 1.5, so the runner, which keeps to z = 0, is
// in line with every third one (i = 1, 4, 7).
Vector3 TriggerAt(int i)
{
    return {kSpacing * static_cast<float>(i), 0.5f, static_cast<float>(i % 3 - 1) * 1.5f};
}
// Even boxes stand at z = -5 and odd ones at z = 5, clear of the runner's line.
Vector3 SceneryAt(int i)
{
    return {10.0f * static_cast<float>(i), 1.0f, i % 2 ? 5.0f : -5.0f};
}
// Pieces fall from a grid over the ground, ahead of the runner's start.
Vector3 PieceAt(int i)
{
    // Ten pieces to a row: piece 37 starts at x = 20 + 7 * 0.7 = 24.9 and y = 2 + 3 * 0.6 = 3.8.
    // The steps of 0.7 and 0.6 exceed the 0.5 edge of a bare piece, so those start apart.
    return {20.0f + static_cast<float>(i % 10) * 0.7f, 2.0f + static_cast<float>(i / 10) * 0.6f, 0.0f};
}

using Listener = bench_physics::TrackListener;

struct EngineTrack
{
    // Must stay above physics, which is constructed from a reference to it.
    Engine engine;
    PhysicsWorld physics{engine};
    SceneObject* runner = nullptr;
    std::vector<RigidBody*> pieces;

    explicit EngineTrack(int pieceCount)
    {
        World& world = engine.GetWorld();
        SceneObject& ground = world.CreateObject("ground");
        // Half the height of 1 below zero, which puts the top of the ground at y = 0.
        ground.GetTransform().SetPosition({200, -0.5f, 0});
        ground.AddComponent<BoxVolume>().SetSize({500, 1, 20});
        for (int i = 0; i < kTriggers; ++i)
        {
            SceneObject& o = world.CreateObject("trigger" + std::to_string(i));
            o.GetTransform().SetPosition(TriggerAt(i));
            auto& box = o.AddComponent<BoxVolume>();
            box.SetSize({0.8f, 1.0f, 0.8f});
            box.SetIsTrigger(true);
        }
        for (int i = 0; i < kScenery; ++i)
        {
            SceneObject& o = world.CreateObject("scenery" + std::to_string(i));
            o.GetTransform().SetPosition(SceneryAt(i));
            o.AddComponent<BoxVolume>().SetSize({1, 2, 1});
        }
        runner = &world.CreateObject("runner");
        runner->AddComponent<RigidBody>().SetIsKinematic(true);
        auto& sensor = runner->AddComponent<BoxVolume>();
        sensor.SetIsTrigger(true);
        // The runner's object moves at y = 0, so this offset lifts its box to y = 1, where the
        // bare runner's body is placed.
        sensor.SetCenter({0, 1, 0});
        runner->AddComponent<Listener>();
        for (int i = 0; i < pieceCount; ++i)
        {
            SceneObject& o = world.CreateObject("piece" + std::to_string(i));
            o.GetTransform().SetPosition(PieceAt(i));
            o.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
            pieces.push_back(&o.AddComponent<RigidBody>());
            o.AddComponent<BoxVolume>();
        }
        physics.Step(Time::kFixedStep);
    }

    void Step(int step)
    {
        if (step % kDropEvery == 0)
            for (size_t i = 0; i < pieces.size(); ++i)
            {
                pieces[i]->GetTransform().SetPosition(PieceAt(static_cast<int>(i)));
                pieces[i]->SetVelocity(Vector3::Zero());
            }
        // Worked out from the step number rather than added up, so both worlds get the same x
        // without drift. It wraps after 2000 steps: step 2001 puts the runner where step 1 did.
        float x = kSpeed * Time::kFixedStep * static_cast<float>(step % 2000);
        runner->GetTransform().SetPosition({x, 0, 0});
        physics.Step(Time::kFixedStep);
    }
};

// The same world written against Bullet directly, as a plain game would: static objects, a kinematic
// runner moved each step, dynamic pieces, and the manifolds read after the step.
struct BareTrack
{
    // The world is handed pointers to these four, so they are declared ahead of it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btRigidBody* runner = nullptr;
    std::vector<btRigidBody*> pieces;
    // Running sum of contact points; it gives the manifold loop a result that has to be kept.
    long long touches = 0;

    // Bullet takes half extents, so callers pass half the size given to the engine: 0.8 x 1 x 0.8
    // becomes 0.4, 0.5, 0.4. One shape may serve many objects.
    btCollisionShape* Box(btVector3 half)
    {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return shapes.back().get();
    }
    void Still(btCollisionShape* shape, Vector3 at, bool trigger)
    {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        // Contacts are still found with this flag, but they push nothing. It is OR-ed in to keep
        // the static flag a new collision object starts with.
        if (trigger)
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Leaving the static group out of the mask keeps the standing boxes from forming pairs
        // with one another.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    }
    btRigidBody* Body(btCollisionShape* shape, Vector3 at, float mass)
    {
        btVector3 inertia(0, 0, 0);
        // A mass of 0 means immovable to Bullet, and the inertia then stays zero.
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        // With no motion state, the start pose comes from the info, so it is set before the body
        // is built, and later poses are written straight to the body.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
        auto body = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = body.get();
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }

    explicit BareTrack(int pieceCount)
    {
        Still(Box({250, 0.5f, 10}), {200, -0.5f, 0}, false);
        btCollisionShape* trigger = Box({0.4f, 0.5f, 0.4f});
        for (int i = 0; i < kTriggers; ++i)
            Still(trigger, TriggerAt(i), true);
        btCollisionShape* scenery = Box({0.5f, 1, 0.5f});
        for (int i = 0; i < kScenery; ++i)
            Still(scenery, SceneryAt(i), false);
        runner = Body(Box({0.5f, 0.5f, 0.5f}), {0, 1, 0}, 0.0f);
        runner->setCollisionFlags(runner->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Keeps the runner active however long it goes without a velocity, since it is moved by
        // setting its pose.
        runner->setActivationState(DISABLE_DEACTIVATION);
        btCollisionShape* piece = Box({0.25f, 0.25f, 0.25f});
        for (int i = 0; i < pieceCount; ++i)
            pieces.push_back(Body(piece, PieceAt(i), 1.0f));
        // With 0 as the maximum of substeps, Bullet takes exactly one step of the given length and
        // carries no remainder over.
        world.stepSimulation(Time::kFixedStep, 0, Time::kFixedStep);
    }

    void Step(int step)
    {
        if (step % kDropEvery == 0)
            for (size_t i = 0; i < pieces.size(); ++i)
            {
                Vector3 at = PieceAt(static_cast<int>(i));
                pieces[i]->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
                pieces[i]->setLinearVelocity(btVector3(0, 0, 0));
                pieces[i]->setAngularVelocity(btVector3(0, 0, 0));
                // A piece that came to rest may have been put to sleep, and would hang in the air
                // at its new place unless woken.
                pieces[i]->activate(true);
            }
        float x = kSpeed * Time::kFixedStep * static_cast<float>(step % 2000);
        runner->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, 1, 0)));
        world.stepSimulation(Time::kFixedStep, 0, Time::kFixedStep);
        // A manifold can exist for a pair that is near but not touching, so its points are summed
        // rather than the manifolds counted.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            touches += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    }
};

void BM_EngineVsBareBullet(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(0));
    EngineTrack ours(pieces);
    BareTrack bare(pieces);
    double oursSeconds = 0.0, bareSeconds = 0.0;
    // Starting at 1 avoids a drop in the first measured step, as 0 % 60 is 0; the first one comes
    // at step 60.
    int step = 1;
    for (auto _ : state)
    {
        // Both worlds are stepped within each iteration, so slow changes in machine speed fall on
        // both alike. The library's own time covers the two together; the counters tell them
        // apart.
        double t0 = ThreadSeconds();
        ours.Step(step);
        double t1 = ThreadSeconds();
        bare.Step(step);
        double t2 = ThreadSeconds();
        oursSeconds += t1 - t0;
        bareSeconds += t2 - t1;
        ++step;
    }
    const auto n = static_cast<double>(state.iterations());
    // Mean microseconds a step: 0.5 s over 10,000 iterations gives 50.
    state.counters["engine_us"] = oursSeconds * 1e6 / n;
    state.counters["bullet_us"] = bareSeconds * 1e6 / n;
    // Above 1 when the engine's steps took longer than the bare ones.
    state.counters["ratio"] = oursSeconds / bareSeconds;
    benchmark::DoNotOptimize(bare.touches);
}
// 0: the track alone with the runner; 30 and 120: a door's and a vault's worth of pieces in flight.
BENCHMARK(BM_EngineVsBareBullet)->Arg(0)->Arg(30)->Arg(120)->ArgName("pieces")->Unit(benchmark::kMicrosecond);
} // namespace
