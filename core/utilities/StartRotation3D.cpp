// StartRotation3D: the one rotation at creation.
#include "core/utilities/StartRotation3D.h"

#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

namespace Tandrel::Core::Utilities
{
void StartRotation3D::Awake()
{
    auto* random = GetWorld().FindService<platform::Random>();
    // Without a random source the object keeps the rotation it has. Nothing here tries again
    // later, since the draw is made in this method alone.
    if (!random)
        return;
    float angle = random->Range(m_RotationFrom, m_RotationTo);
    GetTransform().SetRotation(platform::Quaternion::AngleAxis(angle, m_Axis));
}
} // namespace Tandrel::Core::Utilities
