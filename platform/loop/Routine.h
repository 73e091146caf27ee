// Timed routines: coroutines owned by a component that wait for game time, real time, the next frame
// or the end of the frame, and stop when their owner is destroyed or its object is switched off.
#pragma once

#include "platform/loop/Coroutine.h"
#include "platform/object/Ref.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace platform
{
class Component;
class Routines;
class Time;

// What a routine is waiting for.
struct RoutineWait
{
    enum class Kind
    {
        None,
        ScaledSeconds,
        UnscaledSeconds,
        NextFrame,
        EndOfFrame
    };
    Kind kind = Kind::None;
    double until = 0.0;          // clock value at which a timed wait ends
    std::int64_t afterFrame = 0; // a next-frame wait ends in a later frame than this
};

class Routine
{
public:
    struct promise_type
    {
        RoutineWait wait;
        Routines* scheduler = nullptr;

        Routine get_return_object()
        {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    void Destroy()
    {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

namespace detail
{
struct WaitAwaiter
{
    RoutineWait::Kind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
} // namespace detail

// co_await WaitSeconds(0.1f): resumes once that much game (scaled) time has passed.
inline detail::WaitAwaiter WaitSeconds(float seconds)
{
    return {RoutineWait::Kind::ScaledSeconds, seconds};
}
// co_await WaitUnscaledSeconds(0.1f): resumes once that much real (unscaled) time has passed.
inline detail::WaitAwaiter WaitUnscaledSeconds(float seconds)
{
    return {RoutineWait::Kind::UnscaledSeconds, seconds};
}
// co_await NextFrame(): resumes in the next frame, after Update.
inline detail::WaitAwaiter NextFrame()
{
    return {RoutineWait::Kind::NextFrame, 0.0};
}
// co_await EndOfFrame(): resumes at the end of this frame, after rendering.
inline detail::WaitAwaiter EndOfFrame()
{
    return {RoutineWait::Kind::EndOfFrame, 0.0};
}

// Identifies a running routine so that it can be stopped.
struct RoutineId
{
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Routines
{
public:
    explicit Routines(const Time& time) : m_Time(time) {}
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the routine at once up to its first wait; it belongs to `owner` from then on.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    size_t RunningCount() const { return m_Running.size(); }

    // Frame phases: after Update, and at the end of the frame.
    void ResumeFrame();
    void ResumeEndOfFrame();

    const Time& GetTime() const { return m_Time; }

private:
    struct Running
    {
        std::uint64_t id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool stopRequested = false; // asked to stop while it was running
    };
    void Kill(Running& r);
    bool OwnerGone(const Running& r) const;
    void Step(Running& r);
    void Sweep();
    void ResumeWhere(bool endOfFrame);

    const Time& m_Time;
    std::vector<Running> m_Running;
    std::uint64_t m_NextId = 1;
    std::uint64_t m_CurrentId = 0; // the routine running right now, if any
};

// Starts a routine owned by `owner` through its world's scheduler.
RoutineId StartRoutine(Component& owner, Routine routine);
} // namespace platform
