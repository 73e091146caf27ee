// The seeded random source: repeatable sequences, integer and float ranges, their bounds.
#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace
{
using platform::Random;

// Seeds whose first draw has its top 24 bits all clear / all set, the two ends of Value().
constexpr std::uint64_t kSeedFirstValueZero = 15115159;
// Both seeds depend on how the generator seeds itself and how Value() scales its bits, so a change
// to either means finding new ones.
constexpr std::uint64_t kSeedFirstValueOne = 8280086;

TEST(Random, SameSeedGivesTheSameSequence)
{
    Random a(42);
    Random b(42);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.NextBits(), b.NextBits()) << "draw " << i;

    // Neighbouring seeds must give unrelated streams. A chance match of two 64-bit draws has odds
    // of 1 in 2^64, so zero matches in 100 is a fair demand.
    Random c(43);
    Random d(42);
    int same = 0;
    for (int i = 0; i < 100; ++i)
        same += c.NextBits() == d.NextBits();
    EXPECT_EQ(same, 0);
}

TEST(Random, SeedRestartsTheSequence)
{
    Random r(7);
    int first[5];
    for (int& v : first)
        v = r.Range(0, 1000);
    // By now r has moved five draws on. Seeding must discard that state completely, or the second
    // pass would not match the first.
    r.Seed(7);
    for (int v : first)
        EXPECT_EQ(r.Range(0, 1000), v);
}

TEST(Random, SequenceIsFixedOnEveryMachine)
{
    // Recorded runs replay only if these never change.
    struct Golden
    {
        std::uint64_t seed;
        std::uint64_t draws[4];
    };
    const Golden kCases[] = {
        {0, {0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull, 0x6aa594f1262d2d2cull}},
        {1, {0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull, 0x92f89756082a4514ull, 0x642e1c7bc266a3a7ull}},
        {20240607,
         {0x63d0dd2b6dd41cc6ull, 0xc9df3a3311d1e5f0ull, 0x3fedb4c2d00e7bf2ull, 0x1c5e1bb12222cc51ull}},
    };
    for (const Golden& c : kCases)
    {
        Random r(c.seed);
        for (std::uint64_t expected : c.draws)
            EXPECT_EQ(r.NextBits(), expected) << "seed " << c.seed;
    }
}

struct IntRangeCase
{
    int min, maxExclusive;
};

TEST(Random, IntRangeCoversEveryValueEvenlyAndNeverTheUpperBound)
{
    const IntRangeCase kCases[] = {{0, 10}, {-5, 5}, {5, 15}, {-100, 100}, {0, 1}, {0, 2}, {0, 3}, {-7, -4}};
    Random r(2024);
    for (const IntRangeCase& c : kCases)
    {
        // The subtraction cannot overflow for these small cases: {-7, -4} gives a span of 3 and so
        // 6000 draws.
        const int span = c.maxExclusive - c.min;
        const int draws = span * 2000;
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i)
        {
            int v = r.Range(c.min, c.maxExclusive);
            ASSERT_GE(v, c.min) << c.min << ".." << c.maxExclusive;
            ASSERT_LT(v, c.maxExclusive) << c.min << ".." << c.maxExclusive;
            ++counts[v];
        }
        // The map holds just the values that came up, and the asserts above keep them inside the
        // range, so a size equal to the span means no value was missed.
        EXPECT_EQ(static_cast<int>(counts.size()), span) << c.min << ".." << c.maxExclusive;
        // 2000 expected per value; five standard deviations is about 220.
        for (const auto& [value, count] : counts)
            EXPECT_NEAR(count, 2000, 250) << value << " in " << c.min << ".." << c.maxExclusive;
    }
}

TEST(Random, IntRangeGivesMinForAnEmptyRange)
{
    // Order has to be compared before any width is computed. For {0, INT_MIN} the unsigned
    // difference is 2^31, which would look like a large valid range.
    const IntRangeCase kCases[] = {{3, 3},      {5, 2}, {-1, -10}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN},
                                   {0, INT_MIN}};
    Random r(5);
    for (const IntRangeCase& c : kCases)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(r.Range(c.min, c.maxExclusive), c.min) << c.min << ".." << c.maxExclusive;
}

TEST(Random, IntRangeHandlesTheExtremeBounds)
{
    Random r(99);
    for (int i = 0; i < 100; ++i)
    {
        // A range of one value leaves min as the sole answer, even where min or the excluded bound
        // is at the limit of int.
        EXPECT_EQ(r.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
        EXPECT_EQ(r.Range(INT_MIN, INT_MIN + 1), INT_MIN);
    }

    // Both ranges share one map: INT_MIN to INT_MIN + 2 and INT_MAX - 3 to INT_MAX - 1, six keys
    // in all. Keys are sorted, so begin() is the lowest value drawn.
    std::map<int, int> counts;
    for (int i = 0; i < 3000; ++i)
    {
        ++counts[r.Range(INT_MIN, INT_MIN + 3)];
        ++counts[r.Range(INT_MAX - 3, INT_MAX)];
    }
    EXPECT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.count(INT_MAX), 0u);
    EXPECT_EQ(counts.begin()->first, INT_MIN);

    // This range is 2^32 - 1 values wide, more than an int can hold, so a width kept in a signed
    // int would overflow. The tolerance of 300 is six standard deviations of 50; a zero counts on
    // neither side.
    int negative = 0;
    int positive = 0;
    for (int i = 0; i < 10000; ++i)
    {
        int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative += v < 0;
        positive += v > 0;
    }
    EXPECT_NEAR(negative, 5000, 300);
    EXPECT_NEAR(positive, 5000, 300);
}

TEST(Random, ValueStaysInTheUnitRangeAndAveragesOneHalf)
{
    Random r(11);
    // The sum is a double so that adding 200000 floats loses next to nothing. The mean's standard
    // deviation is about 0.00065, which leaves 0.005 a wide margin.
    double sum = 0;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i)
    {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.005);
}

TEST(Random, ValueReachesBothEndsExactly)
{
    // Exactly 1 is reachable only if 24 set bits, 16777215, scale to 1. Dividing by 2^24 instead
    // would stop just short of it.
    Random low(kSeedFirstValueZero);
    EXPECT_EQ(low.Value(), 0.0f);
    Random high(kSeedFirstValueOne);
    EXPECT_EQ(high.Value(), 1.0f);
}

struct FloatRangeCase
{
    float min, max;
};

TEST(Random, FloatRangeReachesBothBoundsExactly)
{
    // These cases break the plain min + (max - min) * t. From -FLT_MAX to FLT_MAX the width
    // overflows to infinity, and infinity times a t of 0 is NaN. The last case has equal bounds,
    // so both seeds must give -7.
    const FloatRangeCase kCases[] = {{0.5f, 1.5f},        {-1.0f, 1.0f},   {0.1f, 0.3f},
                                     {-FLT_MAX, FLT_MAX}, {1e-30f, 3e38f}, {-7.0f, -7.0f}};
    for (const FloatRangeCase& c : kCases)
    {
        Random low(kSeedFirstValueZero);
        EXPECT_EQ(low.Range(c.min, c.max), c.min) << c.min << ".." << c.max;
        Random high(kSeedFirstValueOne);
        EXPECT_EQ(high.Range(c.min, c.max), c.max) << c.min << ".." << c.max;
    }
}

TEST(Random, FloatRangeNeverLeavesItsBounds)
{
    // Several ranges hold few floats, so rounding can easily land outside. 16777217 has no float
    // of its own and becomes 16777216, which leaves just two neighbouring values in the last
    // range.
    const FloatRangeCase kCases[] = {
        {0.5f, 1.5f},        {-1.0f, 1.0f},     {0.1f, 0.1000001f},
        {-FLT_MAX, FLT_MAX}, {0.0f, FLT_MAX},   {-FLT_MAX, -1.0f},
        {1e7f, 1e7f + 1.0f}, {-3e-38f, 1e-45f}, {16777215.0f, 16777217.0f},
    };
    Random r(3);
    for (const FloatRangeCase& c : kCases)
        for (int i = 0; i < 20000; ++i)
        {
            float v = r.Range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(v)) << c.min << ".." << c.max;
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LE(v, c.max) << c.min << ".." << c.max;
        }
}

TEST(Random, FloatRangeStaysBetweenRandomBounds)
{
    // Bounds of every size and sign: rounding in the scaling must not step past either end.
    Random bounds(17);
    // A second generator supplies the draws under test, so they do not disturb the sequence of
    // bounds.
    Random r(18);
    for (int i = 0; i < 100000; ++i)
    {
        // Subtracting 0.5 gives both signs, and the exponent runs from -30 to 29 because the upper
        // bound is excluded.
        float a = (bounds.Value() - 0.5f) * std::ldexp(1.0f, bounds.Range(-30, 30));
        // The step is not negative, so b is at least a. A step tiny beside a rounds away and
        // leaves a range of a single point.
        float b = a + bounds.Value() * std::ldexp(1.0f, bounds.Range(-30, 30));
        float v = r.Range(a, b);
        ASSERT_GE(v, a) << a << ".." << b;
        ASSERT_LE(v, b) << a << ".." << b;
    }
}

TEST(Random, FloatRangeWithReversedBoundsStaysBetweenThem)
{
    Random r(21);
    for (int i = 0; i < 10000; ++i)
    {
        // Unlike the integer overload, which returns min for reversed bounds, the float one
        // accepts them and draws from the interval between.
        float v = r.Range(2.0f, -3.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 2.0f);
    }
}
} // namespace
