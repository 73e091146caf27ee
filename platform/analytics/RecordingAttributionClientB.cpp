// The recording attribution client B used by the game's tests.
#include "platform/analytics/RecordingAttributionClientB.h"

namespace platform
{
// Appends one record to m_Calls for each interface call, so a test can check what was asked for
// and in what order. Fields that a kind of call does not use keep their defaults. Sequence numbers
// come from a shared counter, so the calls of several recording clients can be put in one order.
void RecordingAttributionClientB::Init(const std::string& devKey, const std::string& appId)
{
    Call call;
    call.kind = RecordedCallKind::Init;
    call.appId = appId;
    call.hasDevKey = !devKey.empty();
    call.devKey = devKey;
    call.sequence = RecordedCallSequence::Next();
    m_Calls.push_back(std::move(call));
}

void RecordingAttributionClientB::Start()
{
    Call call;
    call.kind = RecordedCallKind::Start;
    call.sequence = RecordedCallSequence::Next();
    m_Calls.push_back(std::move(call));
}

void RecordingAttributionClientB::SendEvent(const std::string& eventName, const StringParams& params)
{
    Call call;
    call.kind = RecordedCallKind::Event;
    call.eventName = eventName;
    call.params = params;
    call.sequence = RecordedCallSequence::Next();
    m_Calls.push_back(std::move(call));
}

// Scans the calls kept since the last Clear(); 0 when none is of this kind.
std::size_t RecordingAttributionClientB::Count(RecordedCallKind kind) const
{
    std::size_t count = 0;
    for (const Call& call : m_Calls)
        if (call.kind == kind)
            ++count;
    return count;
}
} // namespace platform
