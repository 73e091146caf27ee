// Matrix4x4 construction and products.
#include "platform/camera/Matrix4x4.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform
{
// Builds the matrices that take a point from model space to the screen and applies them to points
// and directions. Vectors are columns, so the rightmost factor of a product acts first:
// Perspective * View * TRS goes from model to world to eye to clip space. A new matrix is all
// zeros, so builders start from Identity or set every cell they need.
Matrix4x4 Matrix4x4::Identity()
{
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        r.Set(i, i, 1.0f);
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset)
{
    Matrix4x4 r = Identity();
    r.Set(0, 3, offset.x);
    r.Set(1, 3, offset.y);
    r.Set(2, 3, offset.z);
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation)
{
    // The columns are the turned axes; normalising first keeps them at unit length, so the
    // rotation brings in no scale.
    Quaternion q = rotation.Normalized();
    Vector3 columns[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
    Matrix4x4 r = Identity();
    for (int c = 0; c < 3; ++c)
    {
        r.Set(0, c, columns[c].x);
        r.Set(1, c, columns[c].y);
        r.Set(2, c, columns[c].z);
    }
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale)
{
    Matrix4x4 r = Identity();
    r.Set(0, 0, scale.x);
    r.Set(1, 1, scale.y);
    r.Set(2, 2, scale.z);
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    // Scale acts first and is not applied to the position: with scale 2, no rotation and position
    // (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    return Translate(position) * Rotate(rotation) * Scale(scale);
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane)
{
    // The field of view is the vertical one: 90 degrees gives f = 1. Dividing x by `aspect` (width
    // over height) keeps shapes undistorted.
    float f = 1.0f / std::tan(fieldOfViewDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.Set(0, 0, f / aspect);
    r.Set(1, 1, f);
    // With near 1 and far 3 these two cells are -2 and -3. Eye z = -1 gives (2 - 3) / 1 = -1, and
    // z = -3 gives (6 - 3) / 3 = 1. Near and far must differ.
    r.Set(2, 2, (farPlane + nearPlane) / (nearPlane - farPlane));
    r.Set(2, 3, 2.0f * farPlane * nearPlane / (nearPlane - farPlane));
    // Makes w the distance in front of the camera, which MultiplyPoint then divides by.
    r.Set(3, 2, -1.0f);
    return r;
}

Matrix4x4 Matrix4x4::View(Vector3 position, Quaternion rotation)
{
    Quaternion q = rotation.Normalized();
    // Camera axes as rows, not columns, undo the camera's rotation.
    Vector3 rows[3] = {q * Vector3::Right(), q * Vector3::Up(), -(q * Vector3::Forward())};
    Matrix4x4 r = Identity();
    for (int row = 0; row < 3; ++row)
    {
        r.Set(row, 0, rows[row].x);
        r.Set(row, 1, rows[row].y);
        r.Set(row, 2, rows[row].z);
        // Moves the camera's own position to the origin. For an unrotated camera at (0, 0, -10),
        // the world origin gets eye z = -10, ten units ahead.
        r.Set(row, 3, -Vector3::Dot(rows[row], position));
    }
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += Get(row, k) * o.Get(k, column);
            r.Set(row, column, sum);
        }
    return r;
}

std::array<float, 4> Matrix4x4::Multiply(const std::array<float, 4>& v) const
{
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[static_cast<size_t>(row)] =
            Get(row, 0) * v[0] + Get(row, 1) * v[1] + Get(row, 2) * v[2] + Get(row, 3) * v[3];
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const
{
    std::array<float, 4> h = Multiply({point.x, point.y, point.z, 1.0f});
    // A point in the camera's plane has w = 0 and no finite image; keep it finite rather than infinite.
    float w = std::fabs(h[3]) < 1e-12f ? std::copysign(1e-12f, h[3]) : h[3];
    return {h[0] / w, h[1] / w, h[2] / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 point) const
{
    // The bottom row is ignored and nothing is divided, so a projection needs MultiplyPoint
    // instead.
    return {Get(0, 0) * point.x + Get(0, 1) * point.y + Get(0, 2) * point.z + Get(0, 3),
            Get(1, 0) * point.x + Get(1, 1) * point.y + Get(1, 2) * point.z + Get(1, 3),
            Get(2, 0) * point.x + Get(2, 1) * point.y + Get(2, 2) * point.z + Get(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 vector) const
{
    // The translation column is left out, since moving a direction does not change it; scale still
    // changes its length.
    return {Get(0, 0) * vector.x + Get(0, 1) * vector.y + Get(0, 2) * vector.z,
            Get(1, 0) * vector.x + Get(1, 1) * vector.y + Get(1, 2) * vector.z,
            Get(2, 0) * vector.x + Get(2, 1) * vector.y + Get(2, 2) * vector.z};
}

Matrix4x4 Matrix4x4::Transpose() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r.Set(column, row, Get(row, column));
    return r;
}
} // namespace platform
