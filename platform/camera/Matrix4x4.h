// Matrix4x4: a 4x4 float matrix for the drawer (model, view and projection), stored column-major as
// OpenGL takes it, acting on column vectors.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <array>

namespace platform
{
struct Matrix4x4
{
    // m[column * 4 + row]; glUniformMatrix4fv(location, 1, GL_FALSE, m) takes it as is.
    std::array<float, 16> m{};

    static Matrix4x4 Identity();
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Translate * Rotate * Scale: the model matrix of a pose.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // OpenGL perspective projection: right-handed eye space looking down -z into clip space, depth -1..1.
    static Matrix4x4 Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
    // World to OpenGL eye space for a camera at `position` looking along rotation * +z. Our world is
    // left-handed, so this flips z: the camera's forward becomes eye -z.
    static Matrix4x4 View(Vector3 position, Quaternion rotation);

    float Get(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }
    void Set(int row, int column, float value) { m[static_cast<size_t>(column * 4 + row)] = value; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // The full product with (x, y, z, w).
    std::array<float, 4> Multiply(const std::array<float, 4>& v) const;
    // A point through the whole matrix, divided by w (for projections).
    Vector3 MultiplyPoint(Vector3 point) const;
    // A point through the upper 3x4 part only (affine matrices).
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // A direction through the upper 3x3 part.
    Vector3 MultiplyVector(Vector3 vector) const;
    Matrix4x4 Transpose() const;

    bool operator==(const Matrix4x4&) const = default;
};
} // namespace platform
