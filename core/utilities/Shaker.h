// Shaker: sums its shakes once a physics step and holds its object at a rest pose plus those sums.
#pragma once

#include "core/utilities/ShakerBase.h"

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
class Shaker : public ShakerBase
{
public:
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
    platform::Vector3 m_RestPositionOffset; // local position with no shake running
    platform::Vector3 m_RestRotationOffset; // local Euler angles (degrees) with no shake running
    platform::Ref<platform::Transform> m_Transform;
};
} // namespace Tandrel::Core::Utilities
