// LevelReport: builds the two payloads of a level report, as the start state and the end screens send them.
#pragma once

#include "platform/analytics/AnalyticsParams.h"
#include "platform/analytics/StringParams.h"

#include <string>

namespace platform
{
class World;
}

namespace Tandrel::Template00
{
struct LevelReport
{
    platform::AnalyticsParams param;  // for client A: values keep their types
    platform::StringParams paramAFly; // for client B: all text

    // "level_number" (build index), "level_count" ("CurenetLevel"), "result", "progress", "level_random",
    // in that order; payload A is built completely before payload B, each reading the values for itself.
    static LevelReport Build(const platform::World& world, const std::string& resultA,
                             const std::string& resultB, const std::string& progress);

    // Sends the report to the registered facade; nothing happens when none is registered.
    void SendStart() const;
    void SendFinish() const;
};
} // namespace Tandrel::Template00
