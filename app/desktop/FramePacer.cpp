// FramePacer: the beat and the wait.
#include "app/desktop/FramePacer.h"

#include <thread>

namespace desktop
{
FramePacer::Clock::duration FramePacer::PeriodFor(int targetFrameRate)
{
    const int rate = targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, Clock::duration period)
{
    if (!m_Beat)
    {
        m_Beat = now;
        return now;
    }
    Clock::time_point next = *m_Beat + period;
    if (next + period < now)
        next = now;
    m_Beat = next;
    return next;
}

void FramePacer::SleepUntil(Clock::time_point when)
{
    // The system's sleep overshoots by a fraction of a millisecond: well inside a 16.7 ms frame.
    std::this_thread::sleep_until(when);
}
} // namespace desktop
