// Scalar helpers shared by the engine and the game: clamping, interpolation, angles.
#pragma once

#include <algorithm>
#include <cmath>

namespace platform::Mathf
{
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float value, float min, float max)
{
    return std::min(std::max(value, min), max);
}
inline int Clamp(int value, int min, int max)
{
    return std::min(std::max(value, min), max);
}
inline float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}
// At t = 1 the result is exactly b: a + (b - a) loses b when the two differ greatly in magnitude.
inline float Lerp(float a, float b, float t)
{
    t = Clamp01(t);
    return t >= 1.0f ? b : a + (b - a) * t;
}
inline float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}
inline float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b, float tolerance = 1e-5f)
{
    return std::fabs(a - b) <= tolerance;
}
// Sign as the game expects it: 1 for zero and positive values, -1 for negative ones.
inline float Sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}
// Wraps value into [0, length); 0 when length is not positive.
inline float Repeat(float value, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    float wrapped = Clamp(value - std::floor(value / length) * length, 0.0f, length);
    // A tiny negative value wraps to a hair under length, which rounds to length itself.
    return wrapped < length ? wrapped : 0.0f;
}
} // namespace platform::Mathf
