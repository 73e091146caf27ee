// Engine::Tick: the frame, one call per step.
#include "platform/loop/Engine.h"

#include <algorithm>

namespace platform
{
Engine::Engine(EngineConfig config) : m_Random(config.seed), m_Routines(m_Time)
{
    m_World.SetService<Engine>(this);
    m_World.SetService<Time>(&m_Time);
    m_World.SetService<Application>(&m_Application);
    m_World.SetService<Random>(&m_Random);
    m_World.SetService<Routines>(&m_Routines);
}

Engine::~Engine() = default;

void Engine::AddSystem(EngineSystem& system)
{
    // Adding twice changes nothing: a system keeps the place it was first given.
    if (std::find(m_Systems.begin(), m_Systems.end(), &system) == m_Systems.end())
        m_Systems.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system)
{
    m_Systems.erase(std::remove(m_Systems.begin(), m_Systems.end(), &system), m_Systems.end());
}

void Engine::Tick(float frameSeconds)
{
    // 1. Clocks.
    AdvanceClocks(frameSeconds);
    // 2. This frame's input.
    for (auto* s : m_Systems)
        s->OnInput();
    // 3. First frames, so that every component has had Start before physics and Update reach it.
    m_World.RunStarts();
    // 4. Physics steps: FixedUpdate, the step, then its contacts.
    RunPhysicsSteps();
    // 5. UI events.
    for (auto* s : m_Systems)
        s->OnUiEvents();
    // 6. Update.
    m_World.RunUpdates();
    // 7. Routines whose wait is over.
    m_Routines.ResumeFrame();
    // 8. Animation.
    for (auto* s : m_Systems)
        s->OnAnimate(m_Time.m_DeltaTime);
    // 9. LateUpdate, then the cameras follow what moved.
    m_World.RunLateUpdates();
    for (auto* s : m_Systems)
        s->OnCameras();
    // 10. Drawing.
    for (auto* s : m_Systems)
        s->OnRender();
    // 11. End-of-frame routines see the finished frame.
    m_Routines.ResumeEndOfFrame();
    // 12. Destroys run last because anything destroyed during the frame must still exist until now;
    //     a scene load comes after them so that it starts from a settled world.
    m_World.FlushDestroys(m_Time.m_Time);
    for (auto* s : m_Systems)
        s->OnFrameEnd();
}

void Engine::AdvanceClocks(float frameSeconds)
{
    float frame = std::clamp(frameSeconds, 0.0f, Time::kMaxFrame);
    m_Time.m_FrameCount += 1;
    m_Time.m_UnscaledDeltaTime = std::max(frameSeconds, 0.0f);
    m_Time.m_DeltaTime = frame * m_Time.m_TimeScale;
    m_Time.m_UnscaledTime += m_Time.m_UnscaledDeltaTime;
    m_Time.m_Time += m_Time.m_DeltaTime;
    m_World.SetClock(m_Time.m_Time);
    m_FixedAccumulator += m_Time.m_DeltaTime;
}

void Engine::RunPhysicsSteps()
{
    const double step = m_Time.m_FixedDeltaTime;
    int steps = 0;
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    while (m_FixedAccumulator + 1e-9 >= step && steps < Time::kMaxStepsPerFrame)
    {
        m_Time.m_InFixedStep = true;
        m_World.RunFixedUpdates();
        for (auto* s : m_Systems)
            s->OnPhysicsStep(m_Time.m_FixedDeltaTime);
        m_Time.m_InFixedStep = false;
        m_FixedAccumulator -= step;
        ++steps;
    }
    // After a long stall, drop what the step cap left over instead of catching up forever.
    if (steps == Time::kMaxStepsPerFrame && m_FixedAccumulator > step)
        m_FixedAccumulator = step;
}
} // namespace platform
