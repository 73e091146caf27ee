// FractureGrid: uneven grid cuts and the flood fill that finds fragments cut off from their supports.
#include "platform/effects/FractureGrid.h"

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

#include <algorithm>

namespace platform
{
namespace
{
// Cut positions along one axis from -half to +half, count + 1 of them; the outer two are exact.
std::vector<float> Cuts(float length, int count, float jitter, Random& random)
{
    // Neighbouring cells share a cut, so count cells need count + 1 positions.
    std::vector<float> cuts(static_cast<size_t>(count) + 1);
    float step = length / static_cast<float>(count);
    float half = length * 0.5f;
    for (int i = 0; i <= count; ++i)
    {
        // With length 3, count 3 and jitter 0.2 the step is 1, so the inner cuts at -0.5 and 0.5
        // each move by up to 0.2 and the middle piece is 0.6 to 1.4 wide. At the 0.45 limit two
        // cuts can close in by 0.9 of a step, which leaves a tenth of it. The outer cuts draw no
        // random number.
        float offset = (i == 0 || i == count) ? 0.0f : random.Range(-jitter, jitter) * step;
        cuts[static_cast<size_t>(i)] = -half + step * static_cast<float>(i) + offset;
    }
    // The sum above can miss the faces by a rounding error, so both ends are pinned to the exact
    // half length.
    cuts.front() = -half;
    cuts.back() = half;
    return cuts;
}
} // namespace

FractureGrid::FractureGrid(Vector3 size, Vector3 center, int countX, int countY, int countZ, float jitter,
                           std::uint64_t seed)
{
    // A count of at least 1 also keeps the division by count in Cuts valid.
    m_Count[0] = std::max(1, countX);
    m_Count[1] = std::max(1, countY);
    m_Count[2] = std::max(1, countZ);
    jitter = Mathf::Clamp(jitter, 0.0f, 0.45f);
    // One generator serves the three axes in turn, so reordering these calls, or changing the x
    // count, gives different y and z cuts for the same seed.
    Random random(seed);
    std::vector<float> cx = Cuts(size.x, m_Count[0], jitter, random);
    std::vector<float> cy = Cuts(size.y, m_Count[1], jitter, random);
    std::vector<float> cz = Cuts(size.z, m_Count[2], jitter, random);
    m_Cells.reserve(static_cast<size_t>(m_Count[0]) * m_Count[1] * m_Count[2]);
    // x fastest, then y, then z: IndexOf relies on this order.
    for (int z = 0; z < m_Count[2]; ++z)
        for (int y = 0; y < m_Count[1]; ++y)
            for (int x = 0; x < m_Count[0]; ++x)
            {
                auto lo = [](const std::vector<float>& c, int i) { return c[static_cast<size_t>(i)]; };
                auto hi = [](const std::vector<float>& c, int i) { return c[static_cast<size_t>(i) + 1]; };
                FractureCell cell;
                cell.x = x;
                cell.y = y;
                cell.z = z;
                cell.size = {hi(cx, x) - lo(cx, x), hi(cy, y) - lo(cy, y), hi(cz, z) - lo(cz, z)};
                cell.center = center + Vector3{(lo(cx, x) + hi(cx, x)) * 0.5f, (lo(cy, y) + hi(cy, y)) * 0.5f,
                                               (lo(cz, z) + hi(cz, z)) * 0.5f};
                m_Cells.push_back(cell);
            }
}

int FractureGrid::IndexOf(int x, int y, int z) const
{
    // Without the range check a step off one row would land in the next: in a 3×3×1 grid, x = 3, y
    // = 0 would compute 3, the index of cell (0, 1, 0).
    if (x < 0 || y < 0 || z < 0 || x >= m_Count[0] || y >= m_Count[1] || z >= m_Count[2])
        return -1;
    // In a 3×3×1 grid, cell (1, 2, 0) gives 1 + 3 * (2 + 3 * 0) = 7.
    return x + m_Count[0] * (y + m_Count[1] * z);
}

std::vector<int> FractureGrid::Neighbours(int index) const
{
    std::vector<int> out;
    if (index < 0 || index >= CellCount())
        return out;
    const FractureCell& c = m_Cells[static_cast<size_t>(index)];
    const int steps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const auto& s : steps)
        if (int n = IndexOf(c.x + s[0], c.y + s[1], c.z + s[2]); n >= 0)
            out.push_back(n);
    return out;
}

std::vector<bool> FractureGrid::ConnectedToAnchors(const std::vector<bool>& present,
                                                   const std::vector<bool>& anchored) const
{
    const size_t count = m_Cells.size();
    std::vector<bool> reached(count, false);
    // Flags of the wrong length make every cell count as unsupported, so DropUnsupported compares
    // its fragment count with CellCount before it asks.
    if (present.size() != count || anchored.size() != count)
        return reached;
    std::vector<int> open;
    for (size_t i = 0; i < count; ++i)
        if (present[i] && anchored[i])
        {
            // Cells are marked when queued, not when visited, so each enters the list at most once
            // and the loop ends.
            reached[i] = true;
            open.push_back(static_cast<int>(i));
        }
    while (!open.empty())
    {
        int cell = open.back();
        open.pop_back();
        for (int n : Neighbours(cell))
        {
            auto ni = static_cast<size_t>(n);
            // An absent cell is never queued, so support cannot pass through a gap.
            if (!present[ni] || reached[ni])
                continue;
            reached[ni] = true;
            open.push_back(n);
        }
    }
    return reached;
}

std::vector<bool> FractureGrid::BottomLayer() const
{
    std::vector<bool> out(m_Cells.size(), false);
    // Cuts run upward from -half, so y = 0 is the lowest layer in the box's own space, however the
    // object is turned.
    for (size_t i = 0; i < m_Cells.size(); ++i)
        out[i] = m_Cells[i].y == 0;
    return out;
}
} // namespace platform
