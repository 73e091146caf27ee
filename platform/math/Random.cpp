// xoshiro256** seeded through splitmix64: fast, well distributed and fully specified.
#include "platform/math/Random.h"

namespace platform
{
namespace
{
std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t v, int k)
{
    return (v << k) | (v >> (64 - k));
}
} // namespace

void Random::Seed(std::uint64_t seed)
{
    std::uint64_t x = seed;
    for (auto& s : m_State)
        s = SplitMix(x);
}

std::uint64_t Random::NextBits()
{
    std::uint64_t result = Rotl(m_State[1] * 5, 7) * 9;
    std::uint64_t t = m_State[1] << 17;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive)
{
    if (maxExclusive <= min)
        return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t bits;
    do
        bits = NextBits();
    while (bits >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(bits % span));
}

float Random::Value()
{
    // 24 bits over 2^24 - 1 reaches both 0 and 1 exactly.
    constexpr std::uint32_t kMax = (1u << 24) - 1u;
    return static_cast<float>(static_cast<std::uint32_t>(NextBits() >> 40)) / static_cast<float>(kMax);
}

float Random::Range(float min, float max)
{
    float t = Value();
    if (t >= 1.0f)
        return max;
    // Scaled in double: max - min overflows a float for bounds far apart (giving inf, or NaN at t = 0),
    // and float rounding could step past max.
    float value = static_cast<float>(min + (static_cast<double>(max) - min) * t);
    float low = min < max ? min : max;
    float high = min < max ? max : min;
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}
} // namespace platform
