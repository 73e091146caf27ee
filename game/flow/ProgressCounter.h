// Raising a stored progress counter: 32 bits that stop at their limits rather than wrapping into nonsense;
// and the ranges the game's own writes keep them in, for a file that was damaged or edited by hand.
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

// A level number starts at 1 and only goes up.
inline constexpr int kFirstLevelNumber = 1;
// A total of dynamite only ever has won dynamite added to it.
inline constexpr int kLeastTotalScore = 0;
} // namespace Tandrel::Template00
