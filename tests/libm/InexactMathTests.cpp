// The inexact math functions give musl's results in every build (bullet_binding.sh checks that the shared
// Bullet libraries get them too).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t Bits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// Inputs where glibc's result is one unit in the last place away from musl's: the expected values are
// musl's (the browser build's), so a build that quietly uses the system's libm fails here.
struct FloatCase
{
    const char* name;
    float (*fn)(float);
    float x;
    float expected;
};

float Sin(float x)
{
    return std::sin(x);
}
float Cos(float x)
{
    return std::cos(x);
}
float Acos(float x)
{
    return std::acos(x);
}
float Tan(float x)
{
    return std::tan(x);
}

const FloatCase kFloatCases[] = {
    {"sinf", Sin, 0x1.7645a2p-3f, 0x1.743132p-3f},   {"sinf", Sin, 0x1.fd028ap-2f, 0x1.e84e3ep-2f},
    {"cosf", Cos, 0x1.c1205ap-1f, 0x1.475336p-1f},   {"cosf", Cos, 0x1.041e78p+1f, -0x1.c7df34p-2f},
    {"acosf", Acos, -0x1.fa7702p-1f, 0x1.7f491p+1f}, {"tanf", Tan, 0x1.2b6ae8p-3f, 0x1.2d91bcp-3f},
};

TEST(InexactMath, FloatFunctionsGiveMuslsLastBits)
{
    for (const FloatCase& c : kFloatCases)
    {
        volatile float x = c.x; // no folding at compile time
        EXPECT_EQ(Bits(c.fn(x)), Bits(c.expected)) << c.name << "(" << c.x << ")";
    }
}

TEST(InexactMath, Atan2GivesMuslsLastBitsInBothPrecisions)
{
    volatile float fy = 0x1.4b22dp+0f, fx = 0x1.e68db8p-2f;
    EXPECT_EQ(Bits(std::atan2(static_cast<float>(fy), static_cast<float>(fx))), Bits(0x1.3800bap+0f));
    volatile double dy = 0x1.4be0ded288ce7p+0, dx = 0x1.af294dd72367ep-6;
    EXPECT_EQ(Bits(std::atan2(static_cast<double>(dy), static_cast<double>(dx))), Bits(0x1.8ced8e744dd2ep+0));
}

#if !defined(__EMSCRIPTEN__)
TEST(InexactMath, SincosAgreesWithSinAndCos)
{
    // GCC turns a sin and a cos of the same angle into one sincos call: all three must be the same code.
    volatile float x = 0x1.7645a2p-3f;
    float s = 0, c = 0;
    ::sincosf(x, &s, &c);
    EXPECT_EQ(Bits(s), Bits(0x1.743132p-3f));
    EXPECT_EQ(Bits(c), Bits(std::cos(static_cast<float>(x))));
}
#endif
} // namespace
