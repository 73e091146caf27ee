// Three-component float vector: positions, directions, Euler angles and scales in the world.
#pragma once

#include <cmath>

namespace platform
{
// Value type for arithmetic, lengths and interpolation on three axes. Operators return new vectors
// and the compound forms reuse them; Lerp clamps t and then shares the formula of LerpUnclamped,
// while Distance, Normalized and MoveTowards rest on Magnitude. Equality is exact, component by
// component.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Spares the square root, and is enough for comparing lengths as long as the other side is
    // squared too.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction; the zero vector for (near) zero vectors.
    Vector3 Normalized() const
    {
        float m = Magnitude();
        // Lengths up to 1e-5 return zero instead of being divided by; (3, 4, 0) has length 5 and
        // gives (0.6, 0.8, 0).
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping a and b flips the sign: Right with Up gives Forward, (0, 0, 1), and Up with Right
    // gives Back.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // At t >= 1 the result is exactly b, as the scalar Lerp gives.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        if (t >= 1.0f)
            return b;
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : t);
    }
    // Steps in a straight line without overshooting: on x, going to 10 with maxDistance 3 gives 3
    // from 0, and 10 from 8.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance)
    {
        Vector3 delta = target - current;
        float distance = delta.Magnitude();
        // The zero test matters when maxDistance is negative: it keeps equal points from reaching
        // the division by distance below.
        if (distance <= maxDistance || distance == 0.0f)
            return target;
        return current + delta / distance * maxDistance;
    }
};

constexpr Vector3 operator*(float s, Vector3 v)
{
    return v * s;
}
} // namespace platform
