// ShakerBase: making and adding shakes, and advancing them.
#include "core/utilities/ShakerBase.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

#include <memory>

namespace Tandrel::Core::Utilities
{
// Nothing checks for duplicates: a pointer passed twice takes two places in the list. A null
// pointer is handed back as null.
ShakePtr ShakerBase::Shake(ShakePtr shake)
{
    if (shake)
        m_Shakes.push_back(shake);
    return shake;
}

ShakePtr ShakerBase::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime)
{
    return ShakeOnce(magnitude, roughness, fadeInTime, fadeOutTime, m_DefaultPositionInfluence,
                     m_DefaultRotationInfluence);
}

ShakePtr ShakerBase::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                               platform::Vector3 posInfluence, platform::Vector3 rotInfluence)
{
    // The type needs its Utilities:: qualifier because inside this class the plain name Shake
    // finds the member function.
    auto shake = std::make_shared<Utilities::Shake>(magnitude, roughness, fadeInTime, fadeOutTime,
                                                    Utilities::Shake::RandomOf(GetWorld()));
    // The constructor takes no influences, and adding the shake does not fill them in, so they are
    // set here.
    shake->SetPositionInfluence(posInfluence);
    shake->SetRotationInfluence(rotInfluence);
    return Shake(shake);
}

ShakePtr ShakerBase::StartShake(float magnitude, float roughness, float fadeInTime)
{
    return StartShake(magnitude, roughness, fadeInTime, m_DefaultPositionInfluence,
                      m_DefaultRotationInfluence);
}

ShakePtr ShakerBase::StartShake(float magnitude, float roughness, float fadeInTime,
                                platform::Vector3 posInfluence, platform::Vector3 rotInfluence)
{
    auto shake =
        std::make_shared<Utilities::Shake>(magnitude, roughness, Utilities::Shake::RandomOf(GetWorld()));
    shake->SetPositionInfluence(posInfluence);
    shake->SetRotationInfluence(rotInfluence);
    // A shake built without fade times yields nothing until this call, which also makes it held.
    shake->StartFadeIn(fadeInTime);
    return Shake(shake);
}

void ShakerBase::Clear()
{
    // Only the list's references go; a shake that a caller still holds stays alive and can be
    // added again.
    m_Shakes.clear();
}

bool ShakerBase::AdvanceSums()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    // Both sums keep their previous values here, and the shakers' FixedUpdate returns without
    // touching the pose.
    if (!time)
        return false;
    // The list is passed as mutable because finished shakes may be removed from it during the
    // step.
    AdvanceShakes(m_Shakes, *time, m_PositionAddShake, m_RotationAddShake);
    return true;
}
} // namespace Tandrel::Core::Utilities
