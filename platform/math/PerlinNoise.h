// Two-dimensional gradient noise with values nominally in [0, 1]; smooth and repeatable.
#pragma once

namespace platform
{
float PerlinNoise(float x, float y);

// The three samples a shake takes at t: PerlinNoise(t, 0), PerlinNoise(0, t) and PerlinNoise(t, t), with the
// same values and for less than a third of the cost.
struct NoiseLines
{
    float alongX;
    float alongY;
    float diagonal;
};
NoiseLines PerlinNoiseLines(float t);
} // namespace platform
