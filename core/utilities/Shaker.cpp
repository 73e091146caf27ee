// Shaker: its rest pose and the physics step that applies the shakes to the object's transform.
#include "core/utilities/Shaker.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

#include <memory>

namespace Tandrel::Core::Utilities
{
void Shaker::Awake()
{
    m_Transform = platform::Ref<platform::Transform>(GetTransform());
}

void Shaker::FixedUpdate()
{
    if (!m_Transform || !AdvanceSums())
        return;
    m_Transform->SetLocalPosition(m_PositionAddShake + m_RestPositionOffset);
    m_Transform->SetLocalEulerAngles(m_RotationAddShake + m_RestRotationOffset);
}
} // namespace Tandrel::Core::Utilities
