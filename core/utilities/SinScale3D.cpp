// SinScale3D: the per-frame pulse.
#include "core/utilities/SinScale3D.h"

#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/object/World.h"

#include <cmath>

namespace Tandrel::Core::Utilities
{
void SinScale3D::Awake()
{
    m_Transform = platform::Ref<platform::Transform>(GetTransform());
}

void SinScale3D::Update()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time || !m_Transform)
        return;
    m_Timer += m_UseUnscaledDeltaTime ? time->UnscaledDeltaTime() : time->DeltaTime();
    // Maps the sine from -1..1 to a blend factor of 0..1: a timer of 0 gives 0.5. At the default
    // frequency of 2 the factor reaches 1 after about 0.79 seconds and a whole pulse lasts about
    // 3.14.
    float k = platform::Mathf::Clamp01((std::sin(m_Timer * m_Frequency) + 1.0f) * 0.5f);
    m_Transform->SetLocalScale(m_FromScale + (m_ToScale - m_FromScale) * k);
}
} // namespace Tandrel::Core::Utilities
