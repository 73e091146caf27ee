// ImpulseSource: turning its settings into an impulse for the camera step.
#include "platform/camera/ImpulseSource.h"

#include "platform/camera/CameraSystem.h"
#include "platform/object/World.h"

#include <cmath>

namespace platform
{
// Packs the component's settings and a velocity into an Impulse and hands it to the camera system,
// which stamps its start time and phase. The shorter overloads only choose the velocity.
void ImpulseSource::GenerateImpulse()
{
    GenerateImpulse(m_DefaultVelocity);
}

void ImpulseSource::GenerateImpulse(float force)
{
    GenerateImpulse(m_DefaultVelocity * force);
}

void ImpulseSource::GenerateImpulse(Vector3 velocity)
{
    auto* system = GetWorld().FindService<CameraSystem>();
    if (!system)
        return;
    // The negated comparison also turns away NaN; an infinite duration would never finish.
    if (!(m_Duration > 0.0f) || !std::isfinite(m_Duration))
        return;
    Impulse impulse;
    impulse.duration = m_Duration;
    impulse.amplitude = m_Amplitude;
    impulse.rotationAmplitude = m_RotationAmplitude;
    impulse.frequency = m_Frequency;
    impulse.velocity = velocity;
    if (m_PictureOnly)
        system->AddPictureImpulse(impulse);
    else
        system->AddImpulse(impulse);
}
} // namespace platform
