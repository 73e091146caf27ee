// VectorExtensions: component-wise helpers.
#include "core/extensions/VectorExtensions.h"

namespace Tandrel::Core::Extensions
{
// Scales each axis on its own: (1, 2, 3) by (2, 0, -1) gives (2, 0, -3).
platform::Vector3 VectorExtensions::MultipliedBy(platform::Vector3 a, platform::Vector3 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
} // namespace Tandrel::Core::Extensions
