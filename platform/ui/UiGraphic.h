// UiGraphic: what UI images and text labels share: a colour and whether the element takes the pointer.
#pragma once

#include "platform/math/Color.h"
#include "platform/object/Component.h"

namespace platform
{
class UiGraphic : public Component
{
public:
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    // Whether presses on it stop here (= true); a disabled graphic never takes them.
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }

protected:
    Color m_Color = Color::White(); // multiplied by the alpha of the groups above it when drawn
    bool m_RaycastTarget = true;
};
} // namespace platform
