// ShakerUI: sums its shakes once a physics step and holds its UI rect at the pose it had at start plus
// those sums.
#pragma once

#include "core/utilities/ShakerBase.h"

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiRect.h"

#include <vector>

namespace Tandrel::Core::Utilities
{
// The rest pose is the rect's local position and rotation (Euler angles) when the component first
// becomes active; from then on every physics step holds the rect at that pose plus the shake sums.
// Each operation that adds a shake returns it, so the caller can hold on to it.
class ShakerUI : public ShakerBase
{
public:
    void Start() override;
    void FixedUpdate() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_DefaultPositionInfluence", &ShakerUI::m_DefaultPositionInfluence);
        t.Field("m_DefaultRotationInfluence", &ShakerUI::m_DefaultRotationInfluence);
        t.Method("Clear", &ShakerUI::Clear);
    }

private:
    platform::Ref<platform::UiRect> m_Transform;
    platform::Vector3 m_RestPositionOffset; // recorded at start
    platform::Vector3 m_RestRotationOffset; // Euler degrees, recorded at start
};
} // namespace Tandrel::Core::Utilities
