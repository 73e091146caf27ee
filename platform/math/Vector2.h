// Two-component float vector (screen positions, UI sizes, noise coordinates).
#pragma once

#include <cmath>

namespace platform
{
// Small value type whose operators return new vectors; the compound forms are built on the plain
// ones, so the arithmetic is written once. Equality compares the floats exactly, with no
// tolerance.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Clamped; at t >= 1 the result is exactly b.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t)
    {
        // Returned outright because a.x + (b.x - a.x) * 1 can miss b.x by a rounding error.
        if (t >= 1.0f)
            return b;
        t = t < 0.0f ? 0.0f : t;
        // With a.x 2, b.x 10 and t 0.25 this gives 2 + 8 * 0.25 = 4.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
};

// Lets the scalar stand on the left; the member operator covers only vector * scalar.
constexpr Vector2 operator*(float s, Vector2 v)
{
    return v * s;
}
} // namespace platform
