// ImpulseSource: something that shakes the view when it goes off (an explosion, a crash).
//
// GenerateImpulse starts one short shake with this source's settings (see Impulse.h for the signal); every
// camera brain adds it to its output until it has died down. The shake does not depend on where the
// source is. Without the camera step in the world the call does nothing.
//
// A picture-only source (`pictureOnly`) shakes what the drawer shows and nothing else: the camera's own
// pose, and whatever reads it, stay where the brain put them.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace platform
{
class ImpulseSource final : public Component
{
public:
    // With the default velocity.
    void GenerateImpulse();
    // With the default velocity times `force`.
    void GenerateImpulse(float force);
    // With `velocity`: its components weight the world axes of the shake, its length scales the turn.
    void GenerateImpulse(Vector3 velocity);
    // The same as GenerateImpulse(force), under a name scene data can call.
    void GenerateImpulseWithForce(float force) { GenerateImpulse(force); }

    float Amplitude() const { return m_Amplitude; }
    void SetAmplitude(float worldUnits) { m_Amplitude = worldUnits; }
    float RotationAmplitude() const { return m_RotationAmplitude; }
    void SetRotationAmplitude(float degrees) { m_RotationAmplitude = degrees; }
    float Duration() const { return m_Duration; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    float Frequency() const { return m_Frequency; }
    void SetFrequency(float cyclesPerSecond) { m_Frequency = cyclesPerSecond; }
    Vector3 DefaultVelocity() const { return m_DefaultVelocity; }
    void SetDefaultVelocity(Vector3 velocity) { m_DefaultVelocity = velocity; }
    bool PictureOnly() const { return m_PictureOnly; }
    void SetPictureOnly(bool pictureOnly) { m_PictureOnly = pictureOnly; }

    template <class B> static void Reflect(B& t)
    {
        t.Field("amplitude", &ImpulseSource::m_Amplitude);
        t.Field("rotationAmplitude", &ImpulseSource::m_RotationAmplitude);
        t.Field("duration", &ImpulseSource::m_Duration);
        t.Field("frequency", &ImpulseSource::m_Frequency);
        t.Field("defaultVelocity", &ImpulseSource::m_DefaultVelocity);
        t.Field("pictureOnly", &ImpulseSource::m_PictureOnly);
        t.Method("GenerateImpulse", static_cast<void (ImpulseSource::*)()>(&ImpulseSource::GenerateImpulse));
        t.Method("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
    }

private:
    float m_Amplitude = 0.25f;        // world units of shake per unit of velocity
    float m_RotationAmplitude = 1.0f; // degrees of turn per unit of velocity
    float m_Duration = 0.5f;          // seconds until the shake is still; 0 or less generates nothing
    float m_Frequency = 12.0f;        // noise cycles per second
    Vector3 m_DefaultVelocity{0.0f, -1.0f, 0.0f};
    bool m_PictureOnly = false; // shakes the drawn picture, not the camera
};
} // namespace platform
