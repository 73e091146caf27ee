// Two-dimensional gradient noise with values nominally in [0, 1]; smooth and repeatable.
#pragma once

namespace platform
{
float PerlinNoise(float x, float y);
}
