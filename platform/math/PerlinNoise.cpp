// Improved Perlin noise on Ken Perlin's reference permutation, scaled into [0, 1].
#include "platform/math/PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform
{
namespace
{
constexpr std::array<unsigned char, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int Perm(int i)
{
    return kPermutation[static_cast<unsigned>(i) & 255u];
}
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
// Eight unit gradients 45 degrees apart, turned 11.25 degrees off the axes. None is perpendicular to an
// axis or a diagonal, and no two mirror each other, so no cell goes flat along the lines a shake samples.
constexpr float kGradients[8][2] = {
    {0.98078528f, 0.19509032f},  {0.55557023f, 0.83146961f},   {-0.19509032f, 0.98078528f},
    {-0.83146961f, 0.55557023f}, {-0.98078528f, -0.19509032f}, {-0.55557023f, -0.83146961f},
    {0.19509032f, -0.98078528f}, {0.83146961f, -0.55557023f},
};
float Grad(int hash, float x, float y)
{
    const float* g = kGradients[hash & 7];
    return g[0] * x + g[1] * y;
}
// Lattice cell index wrapped to the permutation's period. Within the range a 32-bit integer holds exactly,
// the wrap is an integer mask (the common case, and cheap); beyond it fmod keeps the result defined.
int Cell(float floored)
{
    if (std::fabs(floored) < 2147483520.0f)
        return static_cast<int>(static_cast<long long>(floored) & 255);
    float wrapped = std::fmod(floored, 256.0f);
    return static_cast<int>(wrapped < 0.0f ? wrapped + 256.0f : wrapped) & 255;
}
float LerpF(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Where a coordinate falls on the lattice: its cell, its offset in the cell and the faded offset.
struct Lattice
{
    int cell;
    float offset;
    float faded;
};
inline Lattice Locate(float x)
{
    float floored = std::floor(x);
    float offset = x - floored;
    return {Cell(floored), offset, Fade(offset)};
}

// A noise value in [0, 1]. With unit gradients |n| stays below sqrt(2) / 2; the clamp only catches rounding.
inline float ToUnit(float n)
{
    constexpr float kSqrt2 = 1.41421356f;
    return std::clamp((n * kSqrt2 + 1.0f) * 0.5f, 0.0f, 1.0f);
}

inline float Sample(const Lattice& lx, const Lattice& ly)
{
    const int xi = lx.cell, yi = ly.cell;
    const float dx = lx.offset, dy = ly.offset, u = lx.faded, v = ly.faded;
    int aa = Perm(Perm(xi) + yi);
    int ab = Perm(Perm(xi) + yi + 1);
    int ba = Perm(Perm(xi + 1) + yi);
    int bb = Perm(Perm(xi + 1) + yi + 1);

    float n = LerpF(LerpF(Grad(aa, dx, dy), Grad(ba, dx - 1.0f, dy), u),
                    LerpF(Grad(ab, dx, dy - 1.0f), Grad(bb, dx - 1.0f, dy - 1.0f), u), v);
    return ToUnit(n);
}

// Sample(at, Locate(0)) and Sample(Locate(0), at), worked out for the zero coordinate: with its offset and
// fade at 0, the lerp across it keeps its first end exactly and the gradients' terms along it vanish, so
// half of the cell's corners are never needed. The results are the general ones, bit for bit.
inline float SampleAlongX(const Lattice& lx)
{
    const float dx = lx.offset;
    const float a = kGradients[Perm(Perm(lx.cell)) & 7][0] * dx;
    const float b = kGradients[Perm(Perm(lx.cell + 1)) & 7][0] * (dx - 1.0f);
    return ToUnit(LerpF(a, b, lx.faded));
}

inline float SampleAlongY(const Lattice& ly)
{
    const float dy = ly.offset;
    const int first = Perm(0);
    const float a = kGradients[Perm(first + ly.cell) & 7][1] * dy;
    const float b = kGradients[Perm(first + ly.cell + 1) & 7][1] * (dy - 1.0f);
    return ToUnit(LerpF(a, b, ly.faded));
}
} // namespace

float PerlinNoise(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.5f;
    return Sample(Locate(x), Locate(y));
}

NoiseLines PerlinNoiseLines(float t)
{
    if (!std::isfinite(t))
        return {0.5f, 0.5f, 0.5f};
    // The lattice is found once for t; each sample is the one PerlinNoise gives, bit for bit.
    const Lattice at = Locate(t);
    return {SampleAlongX(at), SampleAlongY(at), Sample(at, at)};
}
} // namespace platform
