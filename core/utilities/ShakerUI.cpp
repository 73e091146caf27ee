// ShakerUI: its rest pose and the physics step that applies the shakes to the object's UI rect.
#include "core/utilities/ShakerUI.h"

#include "platform/loop/Time.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

#include <memory>

namespace Tandrel::Core::Utilities
{
void ShakerUI::Start()
{
    m_Transform = platform::Ref<platform::UiRect>(GetComponent<platform::UiRect>());
    if (!m_Transform)
        return;
    const platform::Transform& pose = m_Transform->GetTransform();
    m_RestPositionOffset = pose.LocalPosition();
    m_RestRotationOffset = pose.LocalEulerAngles();
}

void ShakerUI::FixedUpdate()
{
    if (!m_Transform || !AdvanceSums())
        return;
    platform::Transform& pose = m_Transform->GetTransform();
    pose.SetLocalPosition(m_PositionAddShake + m_RestPositionOffset);
    pose.SetLocalEulerAngles(m_RotationAddShake + m_RestRotationOffset);
}
} // namespace Tandrel::Core::Utilities
