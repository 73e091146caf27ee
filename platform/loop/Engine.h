// Engine: owns the world, the clocks and the routines, and runs one frame in a fixed order.
#pragma once

#include "platform/loop/Application.h"
#include "platform/loop/Routine.h"
#include "platform/loop/Time.h"
#include "platform/math/Random.h"
#include "platform/object/World.h"

#include <cstdint>
#include <vector>

namespace platform
{
// A facility that takes part in the frame (input, physics, UI, animation, cameras, drawing, scene loads).
// Each phase is called for every system in the order they were added.
class EngineSystem
{
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}                   // step 2: this frame's input
    virtual void OnPhysicsStep(float /*dt*/) {} // step 4: after FixedUpdate, once per physics step
    virtual void OnUiEvents() {}                // step 5: presses and releases become clicks
    virtual void OnAnimate(float /*dt*/) {}     // step 8: controllers advance and fire events
    virtual void OnCameras() {}                 // step 9: after LateUpdate, the main camera is placed
    virtual void OnRender() {}                  // step 10: drawing, for front-ends that draw
    virtual void OnFrameEnd() {}                // step 12: after destroys, a requested scene load
};

struct EngineConfig
{
    std::uint64_t seed = 1;
};

class Engine
{
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame of `frameSeconds` of real time.
    void Tick(float frameSeconds);

    // Systems run each phase in the order they were added; adding one again keeps its place.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    World& GetWorld() { return m_World; }
    Time& GetTime() { return m_Time; }
    Routines& GetRoutines() { return m_Routines; }
    Application& GetApplication() { return m_Application; }
    Random& GetRandom() { return m_Random; }

private:
    void AdvanceClocks(float frameSeconds);
    void RunPhysicsSteps();

    // Declared before the world so that the world's components can still reach them while it is torn down.
    Time m_Time;
    Application m_Application;
    Random m_Random;
    Routines m_Routines;
    World m_World;
    std::vector<EngineSystem*> m_Systems;
    double m_FixedAccumulator = 0.0;
};
} // namespace platform
