// The analytics service the game reports level events to: events with typed parameters, sent on flush.
#pragma once

#include "platform/analytics/AnalyticsParams.h"

#include <string>

namespace platform
{
// Called from the main thread only. Implementations keep calls short: a frame must not wait on them for long.
class AnalyticsClientA
{
public:
    virtual ~AnalyticsClientA() = default;

    // Queues the event; the params are copied, the caller may reuse them at once.
    virtual void ReportEvent(const std::string& eventName, const AnalyticsParams& params) = 0;

    // Sends everything queued so far; once it returns, those events are not lost.
    virtual void Flush() = 0;
};
} // namespace platform
