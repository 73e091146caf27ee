// Attribution client B for tests: keeps every call in memory, in order, and sends nothing.
#pragma once

#include "platform/analytics/AttributionClientB.h"
#include "platform/analytics/RecordedCall.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class RecordingAttributionClientB final : public AttributionClientB
{
public:
    struct Call
    {
        RecordedCallKind kind = RecordedCallKind::Event;
        std::string eventName;  // events only
        StringParams params;    // events only
        std::string appId;      // init only
        bool hasDevKey = false; // init only: a non-empty key was given
        std::string devKey;     // init only; a test double, so the key is kept, in memory and nowhere else
        std::uint64_t sequence = 0; // order among all recording clients' calls
    };

    void Init(const std::string& devKey, const std::string& appId) override;
    void Start() override;
    void SendEvent(const std::string& eventName, const StringParams& params) override;

    const std::vector<Call>& Calls() const { return m_Calls; }
    std::size_t Count(RecordedCallKind kind) const;
    void Clear() { m_Calls.clear(); }

private:
    std::vector<Call> m_Calls;
};
} // namespace platform
