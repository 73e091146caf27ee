// What the recording analytics clients keep of each call, and the order shared by all of them.
#pragma once

#include <cstdint>

namespace platform
{
enum class RecordedCallKind
{
    Init,
    Start,
    Event,
    Flush
};

const char* ToString(RecordedCallKind kind);

class RecordedCallSequence
{
public:
    // Numbers increase across every recording client in the process, so a test can tell whether client A's
    // flush came after client B's event.
    static std::uint64_t Next();
};
} // namespace platform
