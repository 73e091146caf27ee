// Reading the headless programs' command lines: whole numbers in a range, and one wording for a bad value.
#pragma once

#include "platform/log/Excerpt.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace fusebolt_sim
{
// The whole number `text` holds, when it holds nothing else and lies in [min, max].
inline bool ParseNumber(const std::string& text, long long min, long long max, long long& out)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

// "bad value "x" for --option: what it wants".
inline std::string BadValue(const std::string& option, const std::string& value, const std::string& wanted)
{
    return "bad value " + platform::Quote(value) + " for " + option + ": " + wanted;
}
} // namespace fusebolt_sim
