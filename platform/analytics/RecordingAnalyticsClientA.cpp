// The recording analytics client A used by the game's tests.
#include "platform/analytics/RecordingAnalyticsClientA.h"

namespace platform
{
// Keeps events and flushes in one list in call order, each stamped with a number from the
// process-wide sequence, and counts them by kind.
void RecordingAnalyticsClientA::ReportEvent(const std::string& eventName, const AnalyticsParams& params)
{
    m_Calls.push_back({RecordedCallKind::Event, eventName, params, RecordedCallSequence::Next()});
}

void RecordingAnalyticsClientA::Flush()
{
    // A flush has no name or params, but takes its own sequence number so it can be ordered
    // against other clients' calls.
    m_Calls.push_back(
        {RecordedCallKind::Flush, std::string(), AnalyticsParams(), RecordedCallSequence::Next()});
}

std::size_t RecordingAnalyticsClientA::Count(RecordedCallKind kind) const
{
    std::size_t count = 0;
    for (const Call& call : m_Calls)
        if (call.kind == kind)
            ++count;
    return count;
}
} // namespace platform
