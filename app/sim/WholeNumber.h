// ParseWholeNumber: one command-line number, all of the text, within bounds (the front-ends' options).
#pragma once

#include <cerrno>
#include <cstdlib>

namespace fusebolt_sim
{
inline bool ParseWholeNumber(const char* text, long long min, long long max, long long& out)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}
} // namespace fusebolt_sim
