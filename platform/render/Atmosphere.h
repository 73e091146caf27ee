// Atmosphere: the mood a level is lit in, kept on the main camera's object: the sky (the clear colour, the
// ambient light from above and what fog fades into), the ground's ambient from below, the sun's colour and
// where it stands, how dark its shadows fall and how far fog lets one see. The drawer reads it each frame;
// without one it lights the scene with plain white light and neither shadow nor fog.
//
// Stored: "skyColor", "groundColor", "lightColor" ([r, g, b]); "ambient", "lightIntensity",
// "lightElevation", "lightHeading", "shadowStrength", "shadowDistance", "fogStart", "fogLength". Each number
// has a range a file must keep to, so a palette no level can use is an error where it stands.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/TypeRegistry.h"

#include <cmath>

namespace platform
{
class Atmosphere final : public Component
{
public:
    Color SkyColor() const { return m_SkyColor; }
    void SetSkyColor(Color color) { m_SkyColor = color; }
    Color GroundColor() const { return m_GroundColor; }
    void SetGroundColor(Color color) { m_GroundColor = color; }
    float Ambient() const { return m_Ambient; }
    void SetAmbient(float share) { m_Ambient = share; }
    Color LightColor() const { return m_LightColor; }
    void SetLightColor(Color color) { m_LightColor = color; }
    float LightIntensity() const { return m_LightIntensity; }
    void SetLightIntensity(float intensity) { m_LightIntensity = intensity; }
    // Degrees above the horizon, and degrees around the up axis from +z towards +x.
    void SetLightAngles(float elevation, float heading)
    {
        m_LightElevation = elevation;
        m_LightHeading = heading;
    }
    float ShadowStrength() const { return m_ShadowStrength; }
    void SetShadowStrength(float strength) { m_ShadowStrength = strength; }
    float ShadowDistance() const { return m_ShadowDistance; }
    void SetShadowDistance(float distance) { m_ShadowDistance = distance; }
    float FogStart() const { return m_FogStart; }
    float FogLength() const { return m_FogLength; }
    void SetFog(float start, float length)
    {
        m_FogStart = start;
        m_FogLength = length;
    }

    // A unit vector from a lit surface towards the sun.
    Vector3 ToLight() const
    {
        const float elevation = m_LightElevation * Mathf::Deg2Rad, heading = m_LightHeading * Mathf::Deg2Rad;
        const float across = std::cos(elevation);
        return {across * std::sin(heading), std::sin(elevation), across * std::cos(heading)};
    }

    template <class B> static void Reflect(B& t)
    {
        t.Field("skyColor", &Atmosphere::m_SkyColor);
        t.Field("groundColor", &Atmosphere::m_GroundColor);
        t.Field("ambient", &Atmosphere::m_Ambient, FieldRange<float>{0.0f, 2.0f});
        t.Field("lightColor", &Atmosphere::m_LightColor);
        t.Field("lightIntensity", &Atmosphere::m_LightIntensity, FieldRange<float>{0.0f, 4.0f});
        t.Field("lightElevation", &Atmosphere::m_LightElevation, FieldRange<float>{1.0f, 90.0f});
        t.Field("lightHeading", &Atmosphere::m_LightHeading, FieldRange<float>{-360.0f, 360.0f});
        t.Field("shadowStrength", &Atmosphere::m_ShadowStrength, FieldRange<float>{0.0f, 1.0f});
        t.Field("shadowDistance", &Atmosphere::m_ShadowDistance, FieldRange<float>{5.0f, 200.0f});
        t.Field("fogStart", &Atmosphere::m_FogStart, FieldRange<float>{0.0f, 10000.0f});
        t.Field("fogLength", &Atmosphere::m_FogLength, FieldRange<float>{0.1f, 10000.0f});
    }

private:
    Color m_SkyColor{0.55f, 0.78f, 0.95f, 1.0f};
    Color m_GroundColor{0.45f, 0.40f, 0.32f, 1.0f};
    float m_Ambient = 0.5f; // share of the sky and ground colours a surface shows in full shadow
    Color m_LightColor{1.0f, 0.97f, 0.9f, 1.0f};
    float m_LightIntensity = 0.6f;  // multiplies the light colour on a surface facing the sun
    float m_LightElevation = 50.0f; // degrees above the horizon
    float m_LightHeading = -145.0f; // degrees around the up axis, from +z towards +x
    float m_ShadowStrength = 0.6f;  // 0: no shadow; 1: shadowed surfaces get no sunlight at all
    float m_ShadowDistance = 40.0f; // world units ahead of the camera that shadows reach
    float m_FogStart = 40.0f;       // world units from the camera where fog begins
    float m_FogLength = 60.0f;      // world units past its start where fog hides everything in the sky
};
} // namespace platform
