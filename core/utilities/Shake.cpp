// Shake: fades, noise sampling and the shaker step shared by Shaker and ShakerUI.
#include "core/utilities/Shake.h"

#include "platform/loop/Time.h"
#include "platform/math/PerlinNoise.h"
#include "platform/object/World.h"

namespace Tandrel::Core::Utilities
{
namespace
{
// A whole number from -100 to 99, where the shake starts along the noise.
float StartingTick(platform::Random& random)
{
    return static_cast<float>(random.Range(-100, 100));
}
} // namespace

Shake::Shake(float magnitude, float roughness, float fadeInTime, float fadeOutTime, platform::Random& random)
    : m_Magnitude(magnitude), m_Roughness(roughness), m_FadeOutDuration(fadeOutTime),
      m_FadeInDuration(fadeInTime), m_Sustain(fadeInTime > 0.0f),
      m_CurrentFadeTime(fadeInTime > 0.0f ? 0.0f : 1.0f), m_Tick(StartingTick(random))
{
}

Shake::Shake(float magnitude, float roughness, platform::Random& random)
    : m_Magnitude(magnitude), m_Roughness(roughness), m_Sustain(true), m_Tick(StartingTick(random))
{
}

platform::Vector3 Shake::UpdateShake(float deltaTime)
{
    // Sampled before the advance, so each update shows where the last one left the noise.
    const platform::NoiseLines noise = platform::PerlinNoiseLines(m_Tick);
    m_Amt = {noise.alongX - 0.5f, noise.alongY - 0.5f, noise.diagonal - 0.5f};

    float tickStep = m_Roughness * deltaTime * m_ScaleRoughness;
    // A faded-in one-shot lets go in the same update that finds it at full strength.
    if (m_Sustain && m_FadeInDuration > 0.0f && m_CurrentFadeTime >= 1.0f && m_FadeOutDuration > 0.0f)
        m_Sustain = false;

    if (m_Sustain && m_FadeInDuration > 0.0f && m_CurrentFadeTime < 1.0f)
    {
        m_CurrentFadeTime += deltaTime / m_FadeInDuration;
    }
    else if (!m_Sustain)
    {
        FadeOut(deltaTime);
        // The noise slows down as the shake dies away.
        tickStep *= m_CurrentFadeTime;
    }
    m_Tick += tickStep;
    return m_Amt * m_Magnitude * m_ScaleMagnitude * m_CurrentFadeTime;
}

void Shake::FadeOut(float deltaTime)
{
    // No fade-out to run (a zero, or nonsensical negative, duration): the shake finishes at once rather
    // than dividing by zero or growing without end.
    if (m_FadeOutDuration <= 0.0f)
    {
        m_CurrentFadeTime = 0.0f;
        return;
    }
    m_CurrentFadeTime -= deltaTime / m_FadeOutDuration;
}

void Shake::StartFadeIn(float fadeInTime)
{
    if (fadeInTime == 0.0f)
        m_CurrentFadeTime = 1.0f;
    m_FadeOutDuration = 0.0f;
    m_FadeInDuration = fadeInTime;
    m_Sustain = true;
}

ShakeState Shake::CurrentState() const
{
    if (!IsShaking())
        return ShakeState::Inactive;
    if (IsFadingIn())
        return ShakeState::FadingIn;
    if (m_Sustain)
        return ShakeState::Sustained;
    return IsFadingOut() ? ShakeState::FadingOut : ShakeState::Inactive;
}

platform::Random& Shake::RandomOf(const platform::World& world)
{
    if (auto* random = world.FindService<platform::Random>())
        return *random;
    static platform::Random fallback;
    return fallback;
}

void AdvanceShakes(std::vector<ShakePtr>& shakes, const platform::Time& time, platform::Vector3& position,
                   platform::Vector3& rotation)
{
    position = platform::Vector3::Zero();
    rotation = platform::Vector3::Zero();
    // By index against the current size, so that a removal revisits the same index and skips nobody.
    for (size_t i = 0; i < shakes.size();)
    {
        Shake& shake = *shakes[i];
        float dt = shake.UseUnscaledDeltaTime() ? time.FixedUnscaledDeltaTime() : time.FixedDeltaTime();
        ShakeState state = shake.CurrentState();
        if (state == ShakeState::Inactive && shake.DeleteOnInactive())
        {
            shakes.erase(shakes.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (state != ShakeState::Inactive)
        {
            // Position and rotation take successive samples, so each shake advances twice a step.
            position += platform::Vector3::Scale(shake.UpdateShake(dt), shake.PositionInfluence());
            rotation += platform::Vector3::Scale(shake.UpdateShake(dt), shake.RotationInfluence());
        }
        ++i;
    }
}
} // namespace Tandrel::Core::Utilities
