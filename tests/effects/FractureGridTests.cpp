// Fracture geometry: cutting a box into pieces that fill it exactly, and finding the pieces cut off from the
// ground.
#include "platform/effects/FractureGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Tests FractureGrid by properties that must hold for a table of inputs, not against stored cell
// lists. SplitCase rows feed GridSplit, which adds up the volume of the cells and compares them in
// pairs. FloodCase rows feed ConnectivityFloodFill, which turns a drawn wall into lists of present
// and anchored cells and draws the answer back as text. Both lists are indexed by cell, so IndexOf
// is the link between a position in the drawing and an entry in them.
struct SplitCase
{
    Vector3 size;
    Vector3 center;
    int x, y, z;
    float jitter;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside SplitCase. A
// failing row then reads like 3x3x0.5 in 3x3x1 jitter 0.3 instead of raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.size.x << "x" << c.size.y << "x" << c.size.z << " in " << c.x << "x" << c.y << "x" << c.z
        << " jitter " << c.jitter;
}

class GridSplit : public ::testing::TestWithParam<SplitCase>
{
};

// Length that two intervals share: 0 to 1 and 1 to 2 give 0. Gaps must be clamped to zero, because
// the caller multiplies three axes and two negative gaps would make a positive volume.
float Overlap(float aMin, float aMax, float bMin, float bMax)
{
    return std::max(0.0f, std::min(aMax, bMax) - std::max(aMin, bMin));
}

TEST_P(GridSplit, PiecesFillTheBoxWithoutOverlapping)
{
    const SplitCase c = GetParam();
    FractureGrid grid(c.size, c.center, c.x, c.y, c.z, c.jitter, 99);
    // A count below 1 is treated as 1, so the row with 0, -3 and 2 has to give 1 * 1 * 2 = 2
    // cells.
    ASSERT_EQ(grid.CellCount(), std::max(1, c.x) * std::max(1, c.y) * std::max(1, c.z));
    const Vector3 lo = c.center - c.size * 0.5f;
    const Vector3 hi = c.center + c.size * 0.5f;
    // A matching sum alone could hide a gap as large as an overlap, so the pairwise check below is
    // needed as well. Together with the bounds they show an exact fill.
    double volume = 0.0;
    for (const FractureCell& cell : grid.Cells())
    {
        EXPECT_GT(cell.size.x, 0.0f);
        EXPECT_GT(cell.size.y, 0.0f);
        EXPECT_GT(cell.size.z, 0.0f);
        Vector3 a = cell.center - cell.size * 0.5f;
        Vector3 b = cell.center + cell.size * 0.5f;
        EXPECT_GE(a.x, lo.x - 1e-4f);
        EXPECT_GE(a.y, lo.y - 1e-4f);
        EXPECT_GE(a.z, lo.z - 1e-4f);
        EXPECT_LE(b.x, hi.x + 1e-4f);
        EXPECT_LE(b.y, hi.y + 1e-4f);
        EXPECT_LE(b.z, hi.z + 1e-4f);
        volume += static_cast<double>(cell.size.x) * cell.size.y * cell.size.z;
    }
    EXPECT_NEAR(volume, static_cast<double>(c.size.x) * c.size.y * c.size.z, 1e-4);
    for (int i = 0; i < grid.CellCount(); ++i)
        for (int j = i + 1; j < grid.CellCount(); ++j)
        {
            const FractureCell& p = grid.Cell(i);
            const FractureCell& q = grid.Cell(j);
            Vector3 ph = p.size * 0.5f;
            Vector3 qh = q.size * 0.5f;
            float shared =
                Overlap(p.center.x - ph.x, p.center.x + ph.x, q.center.x - qh.x, q.center.x + qh.x) *
                Overlap(p.center.y - ph.y, p.center.y + ph.y, q.center.y - qh.y, q.center.y + qh.y) *
                Overlap(p.center.z - ph.z, p.center.z + ph.z, q.center.z - qh.z, q.center.z + qh.z);
            // Neighbours share a face, and rounding may let them overlap by a sliver, so the limit
            // is slightly above zero.
            EXPECT_LT(shared, 1e-5f) << "cells " << i << " and " << j;
        }
}

// The rows cover an even split, a box away from the origin, a single piece with no inner cut to
// move, different counts on each axis, and counts and jitter out of range.
INSTANTIATE_TEST_SUITE_P(Boxes, GridSplit,
                         ::testing::Values(SplitCase{{3, 3, 0.5f}, {0, 0, 0}, 3, 3, 1, 0.0f},
                                           SplitCase{{3, 3, 0.5f}, {0, 1.5f, 0}, 3, 3, 1, 0.3f},
                                           SplitCase{{1, 1, 1}, {0, 0, 0}, 1, 1, 1, 0.4f},
                                           SplitCase{{2, 4, 6}, {5, -1, 2}, 2, 3, 4, 0.45f},
                                           SplitCase{{2, 2, 2}, {0, 0, 0}, 0, -3, 2, 0.2f}, // counts below 1
                                           SplitCase{
                                               {0.3f, 5, 2}, {0, 0, 0}, 1, 7, 3, 1.0f})); // jitter capped

TEST(GridSplit, JitterMakesUnevenPiecesAndRepeatsForTheSameSeed)
{
    FractureGrid a({3, 3, 1}, {}, 3, 3, 1, 0.3f, 5);
    FractureGrid b({3, 3, 1}, {}, 3, 3, 1, 0.3f, 5);
    FractureGrid even({3, 3, 1}, {}, 3, 3, 1, 0.0f, 5);
    bool uneven = false;
    for (int i = 0; i < a.CellCount(); ++i)
    {
        // Compared exactly, since the same inputs and seed must repeat the same cuts to the bit.
        EXPECT_EQ(a.Cell(i).center, b.Cell(i).center);
        EXPECT_EQ(a.Cell(i).size, b.Cell(i).size);
        EXPECT_NEAR(even.Cell(i).size.x, 1.0f, 1e-6f);
        // One piece that differs clearly from the even width of 3 / 3 = 1 is enough. The 0.01
        // margin keeps rounding from passing as jitter.
        uneven |= std::abs(a.Cell(i).size.x - 1.0f) > 0.01f;
    }
    EXPECT_TRUE(uneven);
}

// A wall seen from the front, top row first: '#' a held piece, '.' a piece already gone. Expected: 'o' still
// joined to an anchor, 'x' cut off, '.' gone.
struct FloodCase
{
    const char* name;
    std::vector<std::string> wall;
    std::vector<std::string> expected;
    bool anchorBottom;
};

void PrintTo(const FloodCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConnectivityFloodFill : public ::testing::TestWithParam<FloodCase>
{
};

TEST_P(ConnectivityFloodFill, FindsPiecesJoinedToTheGround)
{
    const FloodCase& c = GetParam();
    const int rows = static_cast<int>(c.wall.size());
    const int cols = static_cast<int>(c.wall.front().size());
    // One unit per character makes the cells unit cubes, and the single layer in depth leaves only
    // the drawn neighbours to join.
    FractureGrid grid({static_cast<float>(cols), static_cast<float>(rows), 1.0f}, {}, cols, rows, 1);
    std::vector<bool> present(static_cast<size_t>(grid.CellCount()));
    // Text rows run from the top down but grid y runs from the bottom up, so in a wall of three
    // rows row 0 is y = 2.
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < cols; ++x)
            present[static_cast<size_t>(grid.IndexOf(x, rows - 1 - r, 0))] =
                c.wall[static_cast<size_t>(r)][x] == '#';
    // The bottom layer is marked whether or not its pieces are still there. The GroundGone row
    // relies on a missing anchor holding nothing.
    std::vector<bool> anchors =
        c.anchorBottom ? grid.BottomLayer() : std::vector<bool>(present.size(), false);
    std::vector<bool> joined = grid.ConnectedToAnchors(present, anchors);
    // Starts with every piece gone; only present ones are overwritten with their answer.
    std::vector<std::string> seen(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < cols; ++x)
        {
            auto i = static_cast<size_t>(grid.IndexOf(x, rows - 1 - r, 0));
            if (present[i])
                seen[static_cast<size_t>(r)][static_cast<size_t>(x)] = joined[i] ? 'o' : 'x';
        }
    EXPECT_EQ(seen, c.expected);
}

// In DiagonalsDoNotHold only the bottom right piece stands on the ground. The other two touch it
// or each other along edges, not faces, so both are cut off. The row names become test names and
// must stay unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Walls, ConnectivityFloodFill,
    ::testing::Values(FloodCase{"Whole", {"###", "###", "###"}, {"ooo", "ooo", "ooo"}, true},
                      FloodCase{"HoleInTheMiddle", {"###", "#.#", "###"}, {"ooo", "o.o", "ooo"}, true},
                      FloodCase{"MiddleRowGone", {"###", "...", "###"}, {"xxx", "...", "ooo"}, true},
                      FloodCase{"ArchStands", {"###", "#.#", "#.#"}, {"ooo", "o.o", "o.o"}, true},
                      FloodCase{"DiagonalsDoNotHold", {"#..", ".#.", "..#"}, {"x..", ".x.", "..o"}, true},
                      FloodCase{"OverhangOnOneLeg", {"####", "#...", "#..."}, {"oooo", "o...", "o..."}, true},
                      FloodCase{"IslandAboveAGap", {".#.", "...", "###"}, {".x.", "...", "ooo"}, true},
                      FloodCase{"NoGround", {"###", "###"}, {"xxx", "xxx"}, false},
                      FloodCase{"GroundGone", {"##", ".."}, {"xx", ".."}, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ConnectivityFloodFill, ReachesThroughDepthInThreeDimensions)
{
    // 2×2×2: only the back bottom-left piece stands on the ground; everything else joins it through faces.
    FractureGrid grid({2, 2, 2}, {}, 2, 2, 2);
    std::vector<bool> present(8, true);
    std::vector<bool> anchors(8, false);
    anchors[static_cast<size_t>(grid.IndexOf(0, 0, 1))] = true;
    // With this corner gone, the piece in front of it at (1, 1, 0) is still reached from the
    // anchor through (0, 0, 0) and (1, 0, 0).
    present[static_cast<size_t>(grid.IndexOf(1, 1, 1))] = false;
    std::vector<bool> joined = grid.ConnectedToAnchors(present, anchors);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(joined[static_cast<size_t>(i)], present[static_cast<size_t>(i)]) << i;
    anchors.assign(8, false);
    anchors[static_cast<size_t>(grid.IndexOf(1, 1, 1))] = true; // an anchor that is gone holds nothing
    joined = grid.ConnectedToAnchors(present, anchors);
    EXPECT_EQ(std::count(joined.begin(), joined.end(), true), 0);
    // Lists of one entry do not fit a grid of eight cells, yet the result still has one entry for
    // each cell, so callers can index it.
    EXPECT_EQ(grid.ConnectedToAnchors({true}, {true}).size(), 8u) << "wrongly sized input reads as unjoined";
}
} // namespace
