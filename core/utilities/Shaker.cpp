// Shaker: making and adding shakes, and the physics step that applies them to the object's transform.
#include "core/utilities/Shaker.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

#include <memory>

namespace Tandrel::Core::Utilities
{
ShakePtr Shaker::Shake(ShakePtr shake)
{
    if (shake)
        m_Shakes.push_back(shake);
    return shake;
}

ShakePtr Shaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime)
{
    return ShakeOnce(magnitude, roughness, fadeInTime, fadeOutTime, m_DefaultPositionInfluence,
                     m_DefaultRotationInfluence);
}

ShakePtr Shaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                           platform::Vector3 posInfluence, platform::Vector3 rotInfluence)
{
    auto shake = std::make_shared<Utilities::Shake>(magnitude, roughness, fadeInTime, fadeOutTime,
                                                    Utilities::Shake::RandomOf(GetWorld()));
    shake->SetPositionInfluence(posInfluence);
    shake->SetRotationInfluence(rotInfluence);
    return Shake(shake);
}

ShakePtr Shaker::StartShake(float magnitude, float roughness, float fadeInTime)
{
    return StartShake(magnitude, roughness, fadeInTime, m_DefaultPositionInfluence,
                      m_DefaultRotationInfluence);
}

ShakePtr Shaker::StartShake(float magnitude, float roughness, float fadeInTime,
                            platform::Vector3 posInfluence, platform::Vector3 rotInfluence)
{
    auto shake =
        std::make_shared<Utilities::Shake>(magnitude, roughness, Utilities::Shake::RandomOf(GetWorld()));
    shake->SetPositionInfluence(posInfluence);
    shake->SetRotationInfluence(rotInfluence);
    shake->StartFadeIn(fadeInTime);
    return Shake(shake);
}

void Shaker::Clear()
{
    m_Shakes.clear();
}

void Shaker::Awake()
{
    m_Transform = platform::Ref<platform::Transform>(GetTransform());
}

void Shaker::FixedUpdate()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time || !m_Transform)
        return;
    AdvanceShakes(m_Shakes, *time, m_PositionAddShake, m_RotationAddShake);
    m_Transform->SetLocalPosition(m_PositionAddShake + m_RestPositionOffset);
    m_Transform->SetLocalEulerAngles(m_RotationAddShake + m_RestRotationOffset);
}
} // namespace Tandrel::Core::Utilities
