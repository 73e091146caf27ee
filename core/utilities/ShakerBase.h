// ShakerBase: the list of shakes that Shaker (an object) and ShakerUI (a UI rect) run, and how shakes are
// made and added; each shaker only says where the summed offsets go.
#pragma once

#include "core/utilities/Shake.h"

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

#include <vector>

namespace Tandrel::Core::Utilities
{
class ShakerBase : public platform::Component
{
public:
    // Adds the shake as it is (its influences are left alone). A null shake is not added.
    ShakePtr Shake(ShakePtr shake);
    // A one-shot shake with the default influences, or with the given ones.
    ShakePtr ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    ShakePtr ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                       platform::Vector3 posInfluence, platform::Vector3 rotInfluence);
    // A shake held for good (until Clear): at full strength at once for a fade-in of 0, else fading in.
    ShakePtr StartShake(float magnitude, float roughness, float fadeInTime);
    ShakePtr StartShake(float magnitude, float roughness, float fadeInTime, platform::Vector3 posInfluence,
                        platform::Vector3 rotInfluence);
    // Drops every shake; the next physics step puts the target back at its rest pose.
    void Clear();

    const std::vector<ShakePtr>& Shakes() const { return m_Shakes; }

protected:
    // Advances every shake one physics step into the two sums; false when the world has no clock.
    bool AdvanceSums();

    platform::Vector3 m_DefaultPositionInfluence{0.15f, 0.15f, 0.15f}; // given to shakes made here
    platform::Vector3 m_DefaultRotationInfluence{1.0f, 1.0f, 1.0f};
    platform::Vector3 m_PositionAddShake;
    platform::Vector3 m_RotationAddShake; // degrees
    std::vector<ShakePtr> m_Shakes;       // in the order added
};
} // namespace Tandrel::Core::Utilities
