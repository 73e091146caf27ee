// Names of recorded call kinds and the process-wide call order of the recording clients.
#include "platform/analytics/RecordedCall.h"

namespace platform
{
const char* ToString(RecordedCallKind kind)
{
    switch (kind)
    {
    case RecordedCallKind::Init:
        return "init";
    case RecordedCallKind::Start:
        return "start";
    case RecordedCallKind::Event:
        return "event";
    case RecordedCallKind::Flush:
        return "flush";
    }
    return "unknown";
}

std::uint64_t RecordedCallSequence::Next()
{
    // The clients are called from the main thread only.
    static std::uint64_t s_Last = 0;
    return ++s_Last;
}
} // namespace platform
