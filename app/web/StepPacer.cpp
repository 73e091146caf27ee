// StepPacer: whole steps from animation-frame times.
#include "app/web/StepPacer.h"

#include <algorithm>
#include <cmath>

namespace web
{
int StepPacer::StepsFor(double nowMs)
{
    if (!m_Started)
    {
        m_Started = true;
        m_LastMs = nowMs;
        m_Owed = 0.0;
        return 1;
    }
    // A clock that steps backwards adds nothing instead of taking time away.
    m_Owed += std::max(nowMs - m_LastMs, 0.0);
    m_LastMs = nowMs;
    // With nothing owed, a frame after 15 ms gives floor(17 / 16.67) = 1 step and leaves about
    // -1.67 ms, which the next frame makes up.
    int steps = static_cast<int>(std::floor((m_Owed + kEarlyMs) / kStepMs));
    if (steps > kMaxStepsPerFrame)
    {
        steps = kMaxStepsPerFrame;
        m_Owed = steps * kStepMs;
    }
    m_Owed -= steps * kStepMs;
    return steps;
}
} // namespace web
