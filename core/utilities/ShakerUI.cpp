// ShakerUI: making and adding shakes, and the physics step that applies them to the object's UI rect.
#include "core/utilities/ShakerUI.h"

#include "platform/loop/Time.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

#include <memory>

namespace Tandrel::Core::Utilities
{
ShakePtr ShakerUI::Shake(ShakePtr shake)
{
    if (shake)
        m_Shakes.push_back(shake);
    return shake;
}

ShakePtr ShakerUI::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime)
{
    return ShakeOnce(magnitude, roughness, fadeInTime, fadeOutTime, m_DefaultPositionInfluence,
                     m_DefaultRotationInfluence);
}

ShakePtr ShakerUI::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                             platform::Vector3 posInfluence, platform::Vector3 rotInfluence)
{
    auto shake = std::make_shared<Utilities::Shake>(magnitude, roughness, fadeInTime, fadeOutTime,
                                                    Utilities::Shake::RandomOf(GetWorld()));
    shake->SetPositionInfluence(posInfluence);
    shake->SetRotationInfluence(rotInfluence);
    return Shake(shake);
}

ShakePtr ShakerUI::StartShake(float magnitude, float roughness, float fadeInTime)
{
    return StartShake(magnitude, roughness, fadeInTime, m_DefaultPositionInfluence,
                      m_DefaultRotationInfluence);
}

ShakePtr ShakerUI::StartShake(float magnitude, float roughness, float fadeInTime,
                              platform::Vector3 posInfluence, platform::Vector3 rotInfluence)
{
    auto shake =
        std::make_shared<Utilities::Shake>(magnitude, roughness, Utilities::Shake::RandomOf(GetWorld()));
    shake->SetPositionInfluence(posInfluence);
    shake->SetRotationInfluence(rotInfluence);
    shake->StartFadeIn(fadeInTime);
    return Shake(shake);
}

void ShakerUI::Clear()
{
    m_Shakes.clear();
}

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
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time || !m_Transform)
        return;
    AdvanceShakes(m_Shakes, *time, m_PositionAddShake, m_RotationAddShake);
    platform::Transform& pose = m_Transform->GetTransform();
    pose.SetLocalPosition(m_PositionAddShake + m_RestPositionOffset);
    pose.SetLocalEulerAngles(m_RotationAddShake + m_RestRotationOffset);
}
} // namespace Tandrel::Core::Utilities
