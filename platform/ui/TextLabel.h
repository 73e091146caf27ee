// TextLabel: a line of text, on a canvas inside its UiRect or, with worldSpace, in the 3D scene.
//
// A world-space label stands at its object's world position and faces the camera; it needs no canvas or
// UiRect, and one line of it is fontSize / 10 world units tall (times its world scale). A canvas label's
// fontSize is in canvas units.
#pragma once

#include "platform/object/Serialization.h"
#include "platform/ui/UiGraphic.h"

#include <string>
#include <utility>

namespace platform
{
enum class TextAlignment
{
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

template <> struct EnumNames<TextAlignment>
{
    static constexpr bool available = true;
    static constexpr std::pair<TextAlignment, const char*> values[] = {
        {TextAlignment::TopLeft, "TopLeft"},        {TextAlignment::Top, "Top"},
        {TextAlignment::TopRight, "TopRight"},      {TextAlignment::Left, "Left"},
        {TextAlignment::Center, "Center"},          {TextAlignment::Right, "Right"},
        {TextAlignment::BottomLeft, "BottomLeft"},  {TextAlignment::Bottom, "Bottom"},
        {TextAlignment::BottomRight, "BottomRight"}};
};

class TextLabel final : public UiGraphic
{
public:
    const std::string& Text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size; }
    TextAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment) { m_Alignment = alignment; }
    bool WorldSpace() const { return m_WorldSpace; }
    void SetWorldSpace(bool world);

    void OnEnable() override;
    void OnDisable() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("text", &TextLabel::m_Text)
            .Field("color", &TextLabel::m_Color)
            .Field("fontSize", &TextLabel::m_FontSize)
            .Field("alignment", &TextLabel::m_Alignment)
            .Field("worldSpace", &TextLabel::m_WorldSpace)
            .Field("raycastTarget", &TextLabel::m_RaycastTarget);
    }

private:
    std::string m_Text;
    float m_FontSize = 36.0f;
    TextAlignment m_Alignment = TextAlignment::Center;
    bool m_WorldSpace = false;
};
} // namespace platform
