// Shaker: sums its shakes once a physics step and holds its object at a rest pose plus those sums.
#pragma once

#include "core/utilities/Shake.h"

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

#include <vector>

namespace Tandrel::Core::Utilities
{
// Every physics step the object's local position becomes the rest position plus the position sum, and
// its local rotation the rest Euler angles plus the rotation sum, also with no shake running.
// Each operation that adds a shake returns it, so the caller can hold on to it.
class Shaker : public platform::Component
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
    // Drops every shake; the next physics step puts the object back at its rest pose.
    void Clear();

    const std::vector<ShakePtr>& Shakes() const { return m_Shakes; }

    void Awake() override;
    void FixedUpdate() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_DefaultPositionInfluence", &Shaker::m_DefaultPositionInfluence);
        t.Field("m_DefaultRotationInfluence", &Shaker::m_DefaultRotationInfluence);
        t.Field("m_RestPositionOffset", &Shaker::m_RestPositionOffset);
        t.Field("m_RestRotationOffset", &Shaker::m_RestRotationOffset);
        t.Method("Clear", &Shaker::Clear);
    }

private:
    platform::Vector3 m_DefaultPositionInfluence{0.15f, 0.15f, 0.15f}; // given to shakes made here
    platform::Vector3 m_DefaultRotationInfluence{1.0f, 1.0f, 1.0f};
    platform::Vector3 m_RestPositionOffset; // local position with no shake running
    platform::Vector3 m_RestRotationOffset; // local Euler angles (degrees) with no shake running
    platform::Ref<platform::Transform> m_Transform;
    platform::Vector3 m_PositionAddShake;
    platform::Vector3 m_RotationAddShake; // degrees
    std::vector<ShakePtr> m_Shakes;       // in the order added
};
} // namespace Tandrel::Core::Utilities
