// Two-dimensional noise: repeatable, within [0, 1], 0.5 on the lattice, smooth, and alive along lines.
#include "platform/math/PerlinNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using platform::PerlinNoise;

// Samples PerlinNoise over grids, lines and hand-picked points, and compares the results with
// bounds, with the lattice value 0.5 or with nearby samples. The last test ties PerlinNoiseLines
// to PerlinNoise bit for bit, so what the others show for the lines (t, 0), (0, t) and (t, t)
// holds for it too. The tests share no state and can run in any order.
TEST(PerlinNoise, SameCoordinatesGiveTheSameValue)
{
    const float kPoints[][2] = {{0.3f, 0.7f}, {-12.25f, 3.5f}, {100.1f, -0.01f}, {1234.5f, 77.7f}};
    for (const auto& p : kPoints)
        EXPECT_EQ(PerlinNoise(p[0], p[1]), PerlinNoise(p[0], p[1])) << p[0] << ", " << p[1];
}

TEST(PerlinNoise, DenseGridStaysWithinZeroToOne)
{
    // Each extreme starts at the opposite end of the range, so the samples can only pull them
    // apart. The grid runs from -8 to 8 in steps of 0.01 on both axes, 1601 by 1601 points.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = -800; i <= 800; ++i)
        for (int j = -800; j <= 800; ++j)
        {
            float v = PerlinNoise(i * 0.01f, j * 0.01f);
            // ASSERT rather than EXPECT: the first bad sample ends the test instead of printing up
            // to millions of failures.
            ASSERT_GE(v, 0.0f) << i * 0.01f << ", " << j * 0.01f;
            ASSERT_LE(v, 1.0f) << i * 0.01f << ", " << j * 0.01f;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    // The values use most of the range, so a shake centred on 0.5 has room on both sides.
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);
}

TEST(PerlinNoise, IsOneHalfOnTheLattice)
{
    const float kPoints[][2] = {{0, 0}, {1, 0}, {0, 1}, {3, -4}, {-1, -1}, {255, 255}, {256, 0}, {-1000, 77}};
    for (const auto& p : kPoints)
        EXPECT_FLOAT_EQ(PerlinNoise(p[0], p[1]), 0.5f) << p[0] << ", " << p[1];
}

TEST(PerlinNoise, SmallStepsGiveSmallChanges)
{
    const float step = 1e-3f;
    float largest = 0.0f;
    for (int i = -300; i <= 300; ++i)
        for (int j = -300; j <= 300; ++j)
        {
            // Odd spacing so that samples fall on both sides of cell edges.
            float x = i * 0.0371f;
            float y = j * 0.0293f;
            float v = PerlinNoise(x, y);
            largest = std::max(largest, std::fabs(PerlinNoise(x + step, y) - v));
            largest = std::max(largest, std::fabs(PerlinNoise(x, y + step) - v));
        }
    // This bounds the slope at about 4 per unit: a step of 0.001 may change the value by less than
    // 0.004.
    EXPECT_LT(largest, 4 * step);

    // Straddling the cell edges exactly.
    for (float edge : {-2.0f, 0.0f, 1.0f, 17.0f, 255.0f, 256.0f})
        for (float other : {0.37f, -5.61f})
        {
            // The two samples lie 0.0002 apart, so a slope of 4 explains a difference of 0.0008,
            // just inside the tolerance. A jump at the edge would exceed it.
            EXPECT_NEAR(PerlinNoise(edge - 1e-4f, other), PerlinNoise(edge + 1e-4f, other), 1e-3f) << edge;
            EXPECT_NEAR(PerlinNoise(other, edge - 1e-4f), PerlinNoise(other, edge + 1e-4f), 1e-3f) << edge;
        }
}

TEST(PerlinNoise, NeverFlatAlongALine)
{
    // A shake reads noise(t, 0), noise(0, t) and noise(t, t); a flat stretch would freeze one of its axes.
    // The other lines run through cell middles and against the diagonal.
    struct Line
    {
        const char* name;
        float x0, y0, dx, dy;
    };
    const Line kLines[] = {
        {"(t, 0)", 0, 0, 1, 0},
        {"(0, t)", 0, 0, 0, 1},
        {"(t, t)", 0, 0, 1, 1},
        {"(t, 0.5)", 0, 0.5f, 1, 0},
        {"(0.5, t)", 0.5f, 0, 0, 1},
        {"(t, -t)", 0, 0, 1, -1},
        {"(t, 3 + t / 3)", 0, 3, 1, 1.0f / 3},
    };
    for (const Line& line : kLines)
        for (int cell = -300; cell < 300; ++cell)
        {
            float deviation = 0.0f;
            // The ends of the cell are left out because lines through lattice points read 0.5
            // there. For cell 2 the samples are t = 2.1 to 2.9, and one of the nine must leave 0.5
            // by more than 0.01.
            for (int k = 1; k < 10; ++k)
            {
                float t = cell + k * 0.1f;
                deviation = std::max(
                    deviation, std::fabs(PerlinNoise(line.x0 + t * line.dx, line.y0 + t * line.dy) - 0.5f));
            }
            EXPECT_GT(deviation, 0.01f)
                << "flat along " << line.name << " for t in [" << cell << ", " << cell + 1 << "]";
        }
}

TEST(PerlinNoise, FarAndInvalidCoordinatesStayInRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 2147483648 is one past the largest 32-bit int, so from there on a coordinate no longer fits
    // a plain cast to int.
    const float kPoints[][2] = {
        {1e20f, 3.5f},         {-1e20f, 0.25f}, {3.5f, 3e38f}, {-3e38f, -3e38f}, {16777216.0f, 0.5f},
        {2147483648.0f, 0.5f}, {inf, 0.5f},     {0.5f, -inf},  {nan, 0.5f},      {0.5f, nan}};
    for (const auto& p : kPoints)
    {
        float v = PerlinNoise(p[0], p[1]);
        // A NaN result fails here as well, since comparisons with NaN are false.
        EXPECT_GE(v, 0.0f) << p[0] << ", " << p[1];
        EXPECT_LE(v, 1.0f) << p[0] << ", " << p[1];
    }
    EXPECT_EQ(PerlinNoise(nan, 0.5f), 0.5f);
    EXPECT_EQ(PerlinNoise(0.5f, inf), 0.5f);
}
} // namespace

TEST(PerlinNoise, TheThreeShakeLinesAreTheSamplesBitForBit)
{
    // Comparing bytes tells 0.0 from -0.0 and accepts two NaNs with the same bits; == would do the
    // opposite in both cases.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<float> ticks = {0.0f,
                                -0.0f,
                                1.0f,
                                -1.0f,
                                255.5f,
                                256.0f,
                                -256.25f,
                                3e9f,
                                -3e9f,
                                std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
    // Adds 40001 ticks from about -247.4 to 247.4, on both sides of zero.
    for (int i = -20000; i <= 20000; ++i)
        ticks.push_back(static_cast<float>(i) * 0.01237f);
    for (float t : ticks)
    {
        const platform::NoiseLines lines = platform::PerlinNoiseLines(t);
        EXPECT_TRUE(same(lines.alongX, PerlinNoise(t, 0.0f))) << t;
        EXPECT_TRUE(same(lines.alongY, PerlinNoise(0.0f, t))) << t;
        EXPECT_TRUE(same(lines.diagonal, PerlinNoise(t, t))) << t;
    }
}
