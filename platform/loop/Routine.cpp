// The routine scheduler: resumes each routine whose wait is over, in the order they were started.
#include "platform/loop/Routine.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

#include <algorithm>

namespace platform
{
void detail::WaitAwaiter::await_suspend(Routine::Handle h) const
{
    auto& promise = h.promise();
    const Time& time = promise.scheduler->GetTime();
    promise.wait.kind = kind;
    promise.wait.afterFrame = time.FrameCount();
    if (kind == RoutineWait::Kind::ScaledSeconds)
        promise.wait.until = time.GameTime() + seconds;
    else if (kind == RoutineWait::Kind::UnscaledSeconds)
        promise.wait.until = time.UnscaledTime() + seconds;
}

Routines::~Routines()
{
    for (auto& r : m_Running)
        if (r.handle)
            r.handle.destroy();
}

// Takes the coroutine frame over from `routine`; from here the m_Running entry is what destroys
// it. An empty routine gives id 0, which tests false.
RoutineId Routines::Start(Component& owner, Routine routine)
{
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    handle.promise().scheduler = this;
    std::uint64_t id = m_NextId++;
    m_Running.push_back({id, Ref<Component>(owner), handle});
    // Run up to the first wait now.
    Running copy = m_Running.back();
    // Step gets a copy because the routine may start others, and that push_back can reallocate
    // m_Running.
    Step(copy);
    return {id};
}

// Destroying leaves a null handle rather than erasing the entry, so loops over m_Running keep
// their indices until Sweep.
void Routines::Kill(Running& r)
{
    if (!r.handle)
        return;
    // A routine cannot be destroyed while it runs: it ends at its next wait instead.
    if (r.id == m_CurrentId)
    {
        r.stopRequested = true;
        return;
    }
    r.handle.destroy();
    r.handle = {};
}

void Routines::Stop(RoutineId id)
{
    for (auto& r : m_Running)
        if (r.id == id.value)
            Kill(r);
}

void Routines::StopAll(const Component& owner)
{
    for (auto& r : m_Running)
        if (r.owner.Raw() == &owner)
            Kill(r);
}

bool Routines::OwnerGone(const Running& r) const
{
    // The reference is tested first, so a destroyed owner is never dereferenced.
    return !r.owner || !r.owner->Object().ActiveInHierarchy();
}

void Routines::ResumeFrame()
{
    ResumeWhere(false);
}
void Routines::ResumeEndOfFrame()
{
    ResumeWhere(true);
}

void Routines::ResumeWhere(bool endOfFrame)
{
    // Routines started while resuming wait for the next pass.
    const size_t count = m_Running.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (!m_Running[i].handle)
            continue;
        // Checked before the wait, so switching the owner off ends the routine for good instead of
        // pausing it.
        if (OwnerGone(m_Running[i]))
        {
            m_Running[i].handle.destroy();
            m_Running[i].handle = {};
            continue;
        }
        const RoutineWait& wait = m_Running[i].handle.promise().wait;
        bool due = false;
        switch (wait.kind)
        {
        case RoutineWait::Kind::EndOfFrame:
            due = endOfFrame;
            break;
        case RoutineWait::Kind::NextFrame:
            // A wait begun in frame 7 stores afterFrame 7 and is not due until the count reaches
            // 8, even if this pass runs later in frame 7.
            due = !endOfFrame && m_Time.FrameCount() > wait.afterFrame;
            break;
        case RoutineWait::Kind::ScaledSeconds:
            due = !endOfFrame && m_Time.GameTime() >= wait.until;
            break;
        case RoutineWait::Kind::UnscaledSeconds:
            due = !endOfFrame && m_Time.UnscaledTime() >= wait.until;
            break;
        case RoutineWait::Kind::None:
            due = !endOfFrame;
            break;
        }
        if (due)
        {
            Running copy = m_Running[i];
            Step(copy);
        }
    }
    Sweep();
}

void Routines::Step(Running& r)
{
    Routine::Handle handle = r.handle;
    std::uint64_t id = r.id;
    // Steps nest when a routine starts another, so the outer id is restored once the inner one
    // suspends.
    std::uint64_t outer = m_CurrentId;
    m_CurrentId = id;
    handle.resume();
    m_CurrentId = outer;
    // `r` may have moved if the routine started others: find it by id.
    for (auto& entry : m_Running)
    {
        if (entry.id != id || !entry.handle)
            continue;
        // A finished coroutine stays suspended at its final point, so its frame has to be
        // destroyed here.
        if (handle.done() || entry.stopRequested)
        {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
}

void Routines::Sweep()
{
    // remove_if keeps the survivors in order, which preserves the start order of resumption.
    m_Running.erase(
        std::remove_if(m_Running.begin(), m_Running.end(), [](const Running& r) { return !r.handle; }),
        m_Running.end());
}

RoutineId StartRoutine(Component& owner, Routine routine)
{
    return owner.GetWorld().Service<Routines>().Start(owner, std::move(routine));
}
} // namespace platform
