// BoxVolume: a box-shaped volume (a door, a gate, a track piece, a throw zone).
#pragma once

#include "platform/physics/Volume.h"

namespace platform
{
class BoxVolume final : public Volume
{
public:
    // Edge lengths in the object's own space, before its scale.
    Vector3 Size() const { return m_Size; }
    void SetSize(Vector3 size) { m_Size = size; }

    VolumeShape Shape() const override { return VolumeShape::Box; }
    Vector3 ShapeSize() const override { return m_Size; }

    template <class B> static void Reflect(B& t)
    {
        t.Field("isTrigger", &BoxVolume::m_IsTrigger)
            .Field("center", &BoxVolume::m_Center)
            .Field("size", &BoxVolume::m_Size);
    }

private:
    Vector3 m_Size = Vector3::One(); // = (1, 1, 1) metres
};
} // namespace platform
