// UiImage: a coloured rectangle filling its UiRect, optionally showing a named sprite.
#pragma once

#include "platform/ui/UiGraphic.h"

#include <string>

namespace platform
{
class UiImage final : public UiGraphic
{
public:
    const std::string& SpriteName() const { return m_Sprite; }
    void SetSpriteName(std::string sprite) { m_Sprite = std::move(sprite); }

    template <class B> static void Reflect(B& t)
    {
        t.Field("color", &UiImage::m_Color)
            .Field("raycastTarget", &UiImage::m_RaycastTarget)
            .Field("sprite", &UiImage::m_Sprite);
    }

private:
    std::string m_Sprite; // "" = a plain colour
};
} // namespace platform
