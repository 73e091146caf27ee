// ShakeState: where a shake is in its life, as its shaker sees it.
#pragma once

#include <cstdint>

namespace Tandrel::Core::Utilities
{
enum class ShakeState : std::int32_t
{
    FadingIn = 0,  // held, multiplier still below 1, with a positive fade-in
    FadingOut = 1, // no longer held, multiplier above 0
    Sustained = 2, // held at its current strength
    Inactive = 3   // no longer held, multiplier at or below 0: finished
};
} // namespace Tandrel::Core::Utilities
