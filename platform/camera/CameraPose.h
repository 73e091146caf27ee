// CameraPose: where a camera is and which way it looks (world position and rotation, +z is the view
// direction).
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform
{
struct CameraPose
{
    Vector3 position;
    Quaternion rotation;

    constexpr bool operator==(const CameraPose&) const = default;
};
} // namespace platform
