// SphereVolume: a sphere-shaped volume (a pick-up, a guard's range, a bullet).
#pragma once

#include "platform/physics/Volume.h"

namespace platform
{
class SphereVolume final : public Volume
{
public:
    // Metres in the object's own space; the largest axis of the object's scale scales it.
    float Radius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }

    VolumeShape Shape() const override { return VolumeShape::Sphere; }
    Vector3 ShapeSize() const override { return {m_Radius, m_Radius, m_Radius}; }

    template <class B> static void Reflect(B& t)
    {
        t.Field("isTrigger", &SphereVolume::m_IsTrigger)
            .Field("center", &SphereVolume::m_Center)
            .Field("radius", &SphereVolume::m_Radius);
    }

private:
    float m_Radius = 0.5f; // = 0.5 metres
};
} // namespace platform
