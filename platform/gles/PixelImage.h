// PixelImage: an RGBA picture read back from the drawer, rows from the top down as image files store them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
struct PixelImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, the top row first

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the top-left corner.
    std::array<std::uint8_t, 4> At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // The pixel at screen point (x, y): origin bottom-left, as the game's screen points are.
    std::array<std::uint8_t, 4> AtScreen(int x, int y) const { return At(x, height - 1 - y); }
};
} // namespace platform
