// The payload of attribution client B: string keys to string values, in insertion order.
#pragma once

#include "platform/analytics/OrderedParams.h"

#include <string>

namespace platform
{
using StringParams = OrderedParams<std::string>;
} // namespace platform
