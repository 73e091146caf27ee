// Ray: a half-line from an origin along a unit direction, as cameras cast them through screen points.
#pragma once

#include "platform/math/Vector3.h"

namespace platform
{
struct Ray
{
    Vector3 origin;
    Vector3 direction; // unit length

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
} // namespace platform
