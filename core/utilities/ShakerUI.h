// ShakerUI: sums its shakes once a physics step and holds its UI rect at the pose it had at start plus
// those sums.
#pragma once

#include "core/utilities/Shake.h"

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiRect.h"

#include <vector>

namespace Tandrel::Core::Utilities
{
// The rest pose is the rect's local position and rotation (Euler angles) when the component first
// becomes active; from then on every physics step holds the rect at that pose plus the shake sums.
// Each operation that adds a shake returns it, so the caller can hold on to it.
class ShakerUI : public platform::Component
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
    // Drops every shake; the next physics step puts the rect back at its rest pose.
    void Clear();

    const std::vector<ShakePtr>& Shakes() const { return m_Shakes; }

    void Start() override;
    void FixedUpdate() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_DefaultPositionInfluence", &ShakerUI::m_DefaultPositionInfluence);
        t.Field("m_DefaultRotationInfluence", &ShakerUI::m_DefaultRotationInfluence);
        t.Method("Clear", &ShakerUI::Clear);
    }

private:
    platform::Vector3 m_DefaultPositionInfluence{0.15f, 0.15f, 0.15f}; // given to shakes made here
    platform::Vector3 m_DefaultRotationInfluence{1.0f, 1.0f, 1.0f};
    platform::Ref<platform::UiRect> m_Transform;
    platform::Vector3 m_PositionAddShake;
    platform::Vector3 m_RotationAddShake;   // degrees
    platform::Vector3 m_RestPositionOffset; // recorded at start
    platform::Vector3 m_RestRotationOffset; // Euler degrees, recorded at start
    std::vector<ShakePtr> m_Shakes;         // in the order added
};
} // namespace Tandrel::Core::Utilities
