// Raising a stored progress counter: 32 bits that stop at their limits rather than wrapping into nonsense.
#pragma once

#include <cstdint>
#include <limits>

namespace Tandrel::Template00
{
inline int SaturatingAdd(int a, int b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
} // namespace Tandrel::Template00
