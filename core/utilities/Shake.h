// Shake: one noise-driven shake (strength, roughness, fade-in, hold, fade-out) that yields a fresh offset
// each time it is advanced.
#pragma once

#include "core/utilities/ShakeState.h"

#include "platform/math/Random.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <vector>

namespace platform
{
class Time;
class World;
} // namespace platform

namespace Tandrel::Core::Utilities
{
// A plain object made by code. A shaker's list and any caller that kept the returned pointer share it.
class Shake
{
public:
    // A one-shot shake: a positive fade-in starts silent and fades in, then it fades out over fadeOutTime;
    // a zero or negative fade-in starts at full strength and fades out at once. The starting point along
    // the noise is drawn from `random`.
    Shake(float magnitude, float roughness, float fadeInTime, float fadeOutTime, platform::Random& random);
    // A held shake that yields nothing until StartFadeIn is called on it.
    Shake(float magnitude, float roughness, platform::Random& random);

    // Advances the shake by one update of deltaTime seconds and returns its offset.
    platform::Vector3 UpdateShake(float deltaTime);
    // Holds the shake for good from its current strength: a fade-in of exactly 0 jumps to full strength, a
    // positive one fades in from where it is. The fade-out is dropped.
    void StartFadeIn(float fadeInTime);

    float Magnitude() const { return m_Magnitude; }
    float Roughness() const { return m_Roughness; }
    platform::Vector3 PositionInfluence() const { return m_PositionInfluence; }
    void SetPositionInfluence(platform::Vector3 influence) { m_PositionInfluence = influence; }
    platform::Vector3 RotationInfluence() const { return m_RotationInfluence; }
    void SetRotationInfluence(platform::Vector3 influence) { m_RotationInfluence = influence; }
    bool DeleteOnInactive() const { return m_DeleteOnInactive; }
    bool UseUnscaledDeltaTime() const { return m_UseUnscaledDeltaTime; }
    ShakeState CurrentState() const;

    // A draw from the world's random source, or from a fallback of this library's own when the world has
    // no engine (bare worlds in tools and tests).
    static platform::Random& RandomOf(const platform::World& world);

private:
    bool IsShaking() const { return m_CurrentFadeTime > 0.0f || m_Sustain; }
    bool IsFadingOut() const { return !m_Sustain && m_CurrentFadeTime > 0.0f; }
    bool IsFadingIn() const { return m_CurrentFadeTime < 1.0f && m_Sustain && m_FadeInDuration > 0.0f; }
    // Lowers the multiplier by one update of the fade-out.
    void FadeOut(float deltaTime);

    float m_Magnitude = 0.0f;
    float m_Roughness = 0.0f;              // noise units per second
    platform::Vector3 m_PositionInfluence; // per-axis weight on a shaker's position sum
    platform::Vector3 m_RotationInfluence; // per-axis weight on a shaker's rotation sum (degrees)
    bool m_DeleteOnInactive = true;
    float m_ScaleRoughness = 1.0f;
    float m_ScaleMagnitude = 1.0f;
    bool m_UseUnscaledDeltaTime = false;
    float m_FadeOutDuration = 0.0f; // seconds
    float m_FadeInDuration = 0.0f;  // seconds
    bool m_Sustain = false;         // fading in or held
    float m_CurrentFadeTime = 0.0f; // the fade multiplier, nominally 0..1, never clamped
    float m_Tick = 0.0f;            // where the shake is along the noise
    platform::Vector3 m_Amt;        // the last centred noise sample
};

using ShakePtr = std::shared_ptr<Shake>;

// One physics step of a shaker's list: finished shakes that ask for it leave the list, every other live
// one is advanced twice (once for position, once for rotation) and weighted by its influences. Returns
// the two sums through `position` and `rotation`.
void AdvanceShakes(std::vector<ShakePtr>& shakes, const platform::Time& time, platform::Vector3& position,
                   platform::Vector3& rotation);
} // namespace Tandrel::Core::Utilities
