// The payload of analytics client A: string keys to integer, string or boolean values, in insertion order.
#pragma once

#include "platform/analytics/OrderedParams.h"

#include <cstdint>
#include <string>
#include <variant>

namespace platform
{
// Each value keeps its own type all the way to the journal: 0 stays a number, "0" stays text.
using AnalyticsValue = std::variant<std::int32_t, std::string, bool>;

using AnalyticsParams = OrderedParams<AnalyticsValue>;
} // namespace platform
