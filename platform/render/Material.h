// Material: how a renderer's surface looks: a name, a main colour (RGBA) and whether it is drawn
// transparent (alpha blended) or opaque (alpha ignored).
//
// In scene files a material is written inline as {"name": "Red", "color": [1, 0, 0, 1], "transparent": false}
// (every key optional), or named as a resource "$Name" (see MaterialAsset).
#pragma once

#include "platform/math/Color.h"

#include <string>
#include <utility>

namespace platform
{
enum class RenderMode
{
    Opaque,
    Transparent,
};

class Material
{
public:
    Material() = default;
    Material(std::string name, Color color, bool transparent = false)
        : m_Name(std::move(name)), m_Color(color), m_Transparent(transparent)
    {
    }

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    // The main colour; its alpha shows only on transparent materials.
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    bool IsTransparent() const { return m_Transparent; }
    void SetTransparent(bool transparent) { m_Transparent = transparent; }
    RenderMode GetRenderMode() const { return m_Transparent ? RenderMode::Transparent : RenderMode::Opaque; }

    bool operator==(const Material&) const = default;

    template <class B> static void Reflect(B& t)
    {
        t.Field("name", &Material::m_Name);
        t.Field("color", &Material::m_Color);
        t.Field("transparent", &Material::m_Transparent);
    }

private:
    std::string m_Name;
    Color m_Color = Color::White();
    bool m_Transparent = false; // = false: opaque
};
} // namespace platform
