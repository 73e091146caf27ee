// VectorExtensions: small helpers on 3-vectors.
#pragma once

#include "platform/math/Vector3.h"

namespace Tandrel::Core::Extensions
{
class VectorExtensions
{
public:
    VectorExtensions() = delete;

    // The component-wise product (a.x * b.x, a.y * b.y, a.z * b.z).
    static platform::Vector3 MultipliedBy(platform::Vector3 a, platform::Vector3 b);
};
} // namespace Tandrel::Core::Extensions
