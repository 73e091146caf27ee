// Analytics client A for tests: keeps every call in memory, in order, and sends nothing.
#pragma once

#include "platform/analytics/AnalyticsClientA.h"
#include "platform/analytics/RecordedCall.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class RecordingAnalyticsClientA final : public AnalyticsClientA
{
public:
    struct Call
    {
        RecordedCallKind kind = RecordedCallKind::Event;
        std::string eventName;      // empty for a flush
        AnalyticsParams params;     // empty for a flush
        std::uint64_t sequence = 0; // order among all recording clients' calls
    };

    void ReportEvent(const std::string& eventName, const AnalyticsParams& params) override;
    void Flush() override;

    const std::vector<Call>& Calls() const { return m_Calls; }
    std::size_t Count(RecordedCallKind kind) const;
    void Clear() { m_Calls.clear(); }

private:
    std::vector<Call> m_Calls;
};
} // namespace platform
