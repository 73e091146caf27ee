// Comparisons shared by the math tests: vectors within a tolerance, rotations by what they do.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace platform
{
inline std::ostream& operator<<(std::ostream& out, Vector3 v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& out, Quaternion q)
{
    return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
} // namespace platform

namespace platform::testing
{
inline ::testing::AssertionResult VectorsNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f)
{
    float error = (actual - expected).Magnitude();
    if (error <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is " << error << " away from " << expected;
}

// Two quaternions are the same rotation when they move the three axes alike; q and -q are equal here.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                               float tolerance = 1e-5f)
{
    for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
    {
        float error = (actual * axis - expected * axis).Magnitude();
        if (error > tolerance)
            return ::testing::AssertionFailure() << actual << " turns " << axis << " to " << actual * axis
                                                 << ", expected " << expected * axis;
    }
    return ::testing::AssertionSuccess();
}

inline bool IsFinite(Quaternion q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline float Length(Quaternion q)
{
    return std::sqrt(Quaternion::Dot(q, q));
}
} // namespace platform::testing
