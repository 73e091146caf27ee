// Near: compares positions with a tolerance and says both in the failure message.
#pragma once

#include "platform/math/Vector3.h"

#include <gtest/gtest.h>

namespace fusebolt_test
{
inline ::testing::AssertionResult Near(platform::Vector3 actual, platform::Vector3 expected,
                                       float tolerance = 1e-4f)
{
    if (platform::Vector3::Distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}
} // namespace fusebolt_test
