// StartRotation3D: gives its object a random world rotation about an axis when it is created.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Tandrel::Core::Utilities
{
// Once, at creation: the world rotation becomes exactly an angle drawn from [m_RotationFrom,
// m_RotationTo] degrees about m_Axis, whatever the object's or its parent's rotation was.
class StartRotation3D : public platform::Component
{
public:
    void Awake() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_Axis", &StartRotation3D::m_Axis);
        t.Field("m_RotationFrom", &StartRotation3D::m_RotationFrom);
        t.Field("m_RotationTo", &StartRotation3D::m_RotationTo);
    }

private:
    platform::Vector3 m_Axis{0.0f, 1.0f, 0.0f};
    float m_RotationFrom = 0.0f; // degrees
    float m_RotationTo = 360.0f; // degrees
};
} // namespace Tandrel::Core::Utilities
