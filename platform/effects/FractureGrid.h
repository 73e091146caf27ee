// FractureGrid: how a box splits into a grid of fragment boxes, and which fragments still hold together.
#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace platform
{
// One fragment box, in the local space of the box it was cut from.
struct FractureCell
{
    int x = 0; // grid coordinates; y = 0 is the bottom layer
    int y = 0;
    int z = 0;
    Vector3 center;
    Vector3 size;
};

class FractureGrid
{
public:
    FractureGrid() = default;
    // Cuts a box of `size` centred on `center` into countX × countY × countZ cells (each at least 1). With
    // jitter above 0 the inner cuts move by up to that fraction of a cell, drawn from `seed`, so pieces
    // differ in size; the cells still fill the box exactly. Jitter is kept below 0.45 so no cell vanishes.
    FractureGrid(Vector3 size, Vector3 center, int countX, int countY, int countZ, float jitter = 0.0f,
                 std::uint64_t seed = 1);

    int CountX() const { return m_Count[0]; }
    int CountY() const { return m_Count[1]; }
    int CountZ() const { return m_Count[2]; }
    int CellCount() const { return static_cast<int>(m_Cells.size()); }
    const FractureCell& Cell(int index) const { return m_Cells.at(static_cast<size_t>(index)); }
    const std::vector<FractureCell>& Cells() const { return m_Cells; }
    // -1 outside the grid.
    int IndexOf(int x, int y, int z) const;
    // Cells sharing a face with `index` (up to six), in a fixed order.
    std::vector<int> Neighbours(int index) const;

    // Which present cells can reach an anchored present cell through present cells sharing faces. Both
    // inputs hold one flag per cell; an anchored cell that is not present anchors nothing.
    std::vector<bool> ConnectedToAnchors(const std::vector<bool>& present,
                                         const std::vector<bool>& anchored) const;
    // One flag per cell: true for the bottom layer (y = 0), where a standing box rests on the ground.
    std::vector<bool> BottomLayer() const;

private:
    int m_Count[3] = {0, 0, 0};
    std::vector<FractureCell> m_Cells;
};
} // namespace platform
