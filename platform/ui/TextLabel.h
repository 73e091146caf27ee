// TextLabel: a line of text, on a canvas inside its UiRect or, with worldSpace, in the 3D scene.
//
// A world-space label stands at its object's world position and faces the camera; it needs no canvas or
// UiRect, and one line of it is fontSize / 10 world units tall (times its world scale). A canvas label's
// fontSize is in canvas units.
//
// An outline (outlineWidth above 0) draws the text in outlineColor around every glyph, under the text, so it
// reads on any background; its width is in the label's own units (canvas units, or world units / 10).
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
    Color OutlineColor() const { return m_OutlineColor; }
    void SetOutlineColor(Color color) { m_OutlineColor = color; }
    float OutlineWidth() const { return m_OutlineWidth; }
    void SetOutlineWidth(float width) { m_OutlineWidth = width; }
    bool HasOutline() const { return m_OutlineWidth > 0.0f && m_OutlineColor.a > 0.0f; }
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
            .Field("outlineColor", &TextLabel::m_OutlineColor)
            .Field("outlineWidth", &TextLabel::m_OutlineWidth)
            .Field("raycastTarget", &TextLabel::m_RaycastTarget);
    }

private:
    std::string m_Text;
    float m_FontSize = 36.0f;
    TextAlignment m_Alignment = TextAlignment::Center;
    bool m_WorldSpace = false;
    Color m_OutlineColor = Color::Black(); // its alpha is multiplied by the label's own when drawn
    float m_OutlineWidth = 0.0f;           // = 0: no outline
};
} // namespace platform
