// JSON forms of analytics payloads, shared by the journals and by run reports.
#include "platform/analytics/AnalyticsJson.h"

#include <variant>

namespace platform
{
// Converts parameter lists to JSON objects that keep insertion order, and prints a JSON value as
// one journal line.
nlohmann::ordered_json AnalyticsJson::ToJson(const AnalyticsParams& params)
{
    // Starting from an explicit object makes empty params print as {} rather than null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // The visitor assigns the held type itself, so 5 stays a number and "5" a string.
    for (const auto& [key, value] : params)
        std::visit([&object, &key = key](const auto& held) { object[key] = held; }, value);
    return object;
}

nlohmann::ordered_json AnalyticsJson::ToJson(const StringParams& params)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        object[key] = value;
    return object;
}

std::string AnalyticsJson::ToLine(const nlohmann::ordered_json& value)
{
    // An indent of -1 selects the compact form; line breaks inside strings are escaped.
    std::string line = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    return line;
}
} // namespace platform
