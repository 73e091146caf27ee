// Bouncer3D: the bounce timer and the pose it applies.
#include "core/utilities/Bouncer3D.h"

#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/object/World.h"

namespace Tandrel::Core::Utilities
{
void Bouncer3D::StartBounce()
{
    m_IsRunning = true;
    m_ProgressTimer = 0.0f;
}

void Bouncer3D::UpdateProgress(float progress)
{
    float value = m_ScaleCurve.Evaluate(progress);
    float scale = 1.0f + (value - 1.0f) * m_ValueScale;
    // A caller scrubbing before the first frame finds nothing cached yet: the object's own transform is
    // the same one.
    platform::Transform& transform = m_Transform ? *m_Transform : GetTransform();
    transform.SetLocalScale({scale, scale, scale});
}

float Bouncer3D::BounceProgress() const
{
    // A bounce of no length is over as soon as it starts (and the ratio would be 0 / 0).
    if (m_AnimationTime <= 0.0f)
        return 1.0f;
    return platform::Mathf::Clamp01(m_ProgressTimer / m_AnimationTime);
}

void Bouncer3D::Start()
{
    m_Transform = platform::Ref<platform::Transform>(GetTransform());
}

void Bouncer3D::Update()
{
    if (!m_IsRunning)
        return;
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time)
        return;
    m_ProgressTimer += time->DeltaTime();
    if (m_ProgressTimer >= m_AnimationTime)
    {
        m_IsRunning = false;
        UpdateProgress(1.0f);
        return;
    }
    UpdateProgress(BounceProgress());
}
} // namespace Tandrel::Core::Utilities
