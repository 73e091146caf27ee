// SHA-256, for fingerprints of secrets that must never be shown in the clear.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{
class Sha256
{
public:
    using Digest = std::array<std::uint8_t, 32>;

    static Digest Of(std::string_view data);
    // The digest as 64 lower-case hex digits.
    static std::string HexOf(std::string_view data);
};
} // namespace platform
