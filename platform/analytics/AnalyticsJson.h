// Turns analytics payloads into JSON with their keys in order and each value in its own JSON type.
#pragma once

#include "platform/analytics/AnalyticsParams.h"
#include "platform/analytics/StringParams.h"

#include <nlohmann/json.hpp>

#include <string>

namespace platform
{
class AnalyticsJson
{
public:
    // Integers become JSON numbers, strings JSON strings, booleans JSON booleans.
    static nlohmann::ordered_json ToJson(const AnalyticsParams& params);
    static nlohmann::ordered_json ToJson(const StringParams& params);

    // One compact line ending in '\n'. Text that is not valid UTF-8 is replaced, never thrown on, so a
    // stray byte in an event name cannot take the game down.
    static std::string ToLine(const nlohmann::ordered_json& value);
};
} // namespace platform
