// FramePacer: keeps a steady frame rate when vertical sync does not (it is off, or the system ignores it).
#pragma once

#include <chrono>
#include <optional>

namespace desktop
{
class FramePacer
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kDefaultFrameRate = 60; // when the game leaves the rate to the front-end (-1)

    // How long one frame lasts at a target rate; a rate that is not positive means the default.
    static Clock::duration PeriodFor(int targetFrameRate);

    // When the next frame may start, for a frame that just ended at `now`. Frames start on a steady beat; a
    // frame that ran over by more than a whole period restarts the beat at once rather than rushing the
    // following frames to catch up. The first call starts the beat: that frame may begin at once.
    Clock::time_point Next(Clock::time_point now, Clock::duration period);
    // Forgets the beat (after a pause, or when vertical sync takes over).
    void Reset() { m_Beat.reset(); }

    static void SleepUntil(Clock::time_point when);

private:
    std::optional<Clock::time_point> m_Beat;
};
} // namespace desktop
