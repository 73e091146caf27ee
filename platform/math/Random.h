// The engine's one seeded source of randomness; same seed, same sequence, on every machine.
#pragma once

#include <cstdint>

namespace platform
{
class Random
{
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextBits();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform float in [min, max], both bounds included.
    float Range(float min, float max);
    // Uniform float in [0, 1], both bounds included.
    float Value();

private:
    std::uint64_t m_State[4] = {};
};
} // namespace platform
