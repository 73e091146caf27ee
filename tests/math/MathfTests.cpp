// Scalar helpers: clamping, interpolation, stepping, sign and wrapping.
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace platform;

// Small tables of inputs and expected results are run through the scalar helpers, one row at a
// time, with the inputs printed on failure. Rows were picked for the edges: values on a bound,
// empty ranges, reversed ends, negative zero and floats so far apart that rounding shows. Exact
// comparison is used where the result is an input or a constant, and a tolerance where arithmetic
// may round.
struct ClampCase
{
    float value, min, max, expected;
};

TEST(Mathf, ClampKeepsValuesInsideTheBounds)
{
    // The last row has equal bounds, which leaves a single possible result.
    const ClampCase kCases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f},  {-3.0f, -2.0f, 2.0f, -2.0f}, {7.0f, -2.0f, 2.0f, 2.0f},
        {2.0f, -2.0f, 2.0f, 2.0f}, {-2.0f, -2.0f, 2.0f, -2.0f}, {4.0f, 4.0f, 4.0f, 4.0f},
    };
    for (const ClampCase& c : kCases)
        EXPECT_EQ(Mathf::Clamp(c.value, c.min, c.max), c.expected)
            << c.value << " in [" << c.min << ", " << c.max << "]";

    EXPECT_EQ(Mathf::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(Mathf::Clamp(15, 0, 10), 10);
    EXPECT_EQ(Mathf::Clamp(7, 0, 10), 7);
    // The smallest int has to be compared directly: subtracting from it to find a distance would
    // overflow.
    EXPECT_EQ(Mathf::Clamp(std::numeric_limits<int>::min(), -1, 1), -1);
}

TEST(Mathf, Clamp01CutsToTheUnitRange)
{
    const float kCases[][2] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& c : kCases)
        EXPECT_EQ(Mathf::Clamp01(c[0]), c[1]) << c[0];
}

// Other tests reuse these columns. For InverseLerp, t holds the value and expected the parameter;
// for Repeat, a is the value, b the length and t is ignored.
struct LerpCase
{
    float a, b, t, expected;
};

TEST(Mathf, LerpClampsTheParameterAndLandsOnTheEnds)
{
    // The plain formula a + (b - a) * t misses the far end here: from 1e8 to 1 the difference
    // rounds to -1e8 in float, so t = 1 would give 0 instead of 1.
    const LerpCase kCases[] = {
        {0.0f, 10.0f, 0.5f, 5.0f},
        {10.0f, 0.0f, 0.25f, 7.5f},
        {2.0f, 4.0f, -1.0f, 2.0f},
        {2.0f, 4.0f, 5.0f, 4.0f},
        {2.0f, 4.0f, 0.0f, 2.0f},
        {2.0f, 4.0f, 1.0f, 4.0f},
        // Ends far apart in magnitude: the far end must still be reached exactly.
        {1e8f, 1.0f, 1.0f, 1.0f},
        {-3e7f, 0.1f, 1.0f, 0.1f},
        {0.1f, 1e9f, 0.0f, 0.1f},
    };
    for (const LerpCase& c : kCases)
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.expected) << c.a << " -> " << c.b << " at " << c.t;
}

TEST(Mathf, LerpUnclampedExtrapolates)
{
    // The parameter is used as given: 2 + 2 * 2 = 6, and 2 + 2 * -1 = 0.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, -1.0f), 0.0f);
}

TEST(Mathf, InverseLerpFindsTheParameterAndIsZeroForAnEmptyRange)
{
    // Reversed ends work too: (2.5 - 10) / (0 - 10) = 0.75. With equal ends that division would be
    // by zero, so the answer is fixed at 0, even for a value far outside.
    const LerpCase kCases[] = {
        {0.0f, 10.0f, 5.0f, 0.5f},  {10.0f, 0.0f, 2.5f, 0.75f}, {0.0f, 10.0f, -4.0f, 0.0f},
        {0.0f, 10.0f, 40.0f, 1.0f}, {3.0f, 3.0f, 3.0f, 0.0f},   {3.0f, 3.0f, 100.0f, 0.0f},
    };
    for (const LerpCase& c : kCases)
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.t), c.expected) << c.t << " in " << c.a << ".." << c.b;
}

struct MoveCase
{
    float current, target, maxDelta, expected;
};

TEST(Mathf, MoveTowardsStepsByAtMostTheDeltaAndNeverOvershoots)
{
    // The step is a positive size in both directions, so 10 towards 0 by 3 gives 7. A target
    // closer than the step is returned itself, and a zero step stays put.
    const MoveCase kCases[] = {
        {0.0f, 10.0f, 3.0f, 3.0f},  {10.0f, 0.0f, 3.0f, 7.0f}, {0.0f, 2.0f, 3.0f, 2.0f},
        {0.0f, -2.0f, 3.0f, -2.0f}, {5.0f, 5.0f, 1.0f, 5.0f},  {5.0f, 6.0f, 0.0f, 5.0f},
    };
    for (const MoveCase& c : kCases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
}

TEST(Mathf, SignIsOneForZero)
{
    // Negative zero counts as zero, and there is no dead band: even -1e-30 is negative.
    const float kCases[][2] = {{0.0f, 1.0f}, {-0.0f, 1.0f}, {3.5f, 1.0f}, {-3.5f, -1.0f}, {-1e-30f, -1.0f}};
    for (const auto& c : kCases)
        EXPECT_EQ(Mathf::Sign(c[0]), c[1]) << c[0];
}

TEST(Mathf, RepeatWrapsIntoAHalfOpenRange)
{
    // Negative values wrap upwards: -0.5 over 2 gives 1.5, where the sign-keeping remainder of
    // fmod would give -0.5. Whole multiples give 0, not the length.
    const LerpCase kCases[] = {
        // value, length, -, expected
        {5.5f, 2.0f, 0.0f, 1.5f},       {-0.5f, 2.0f, 0.0f, 1.5f}, {2.0f, 2.0f, 0.0f, 0.0f},
        {-2.0f, 2.0f, 0.0f, 0.0f},      {0.0f, 2.0f, 0.0f, 0.0f},  {370.0f, 360.0f, 0.0f, 10.0f},
        {-10.0f, 360.0f, 0.0f, 350.0f},
    };
    for (const LerpCase& c : kCases)
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << c.a << " over " << c.b;
}

TEST(Mathf, RepeatNeverReturnsTheLength)
{
    // Tiny negative values wrap to a hair under the length, which rounds to the length itself.
    const float kValues[] = {-1e-8f, -1e-12f, -360.00001f, -std::numeric_limits<float>::denorm_min()};
    for (float length : {1.0f, 360.0f})
        for (float value : kValues)
        {
            // For length 1, -1e-8 + 1 has no float of its own and rounds to 1, which the strict
            // upper check rejects.
            float r = Mathf::Repeat(value, length);
            EXPECT_GE(r, 0.0f) << value << " over " << length;
            EXPECT_LT(r, length) << value << " over " << length;
        }
}

TEST(Mathf, RepeatOverAnEmptyLengthIsZero)
{
    // A zero length cannot be divided by, so both signs must give 0 instead of NaN.
    EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(Mathf::Repeat(-5.0f, 0.0f), 0.0f);
}
} // namespace
