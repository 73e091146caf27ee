// FontAtlas: a TrueType font baked once into a coverage texture (stb_truetype), with the layout of text lines
// inside a box. Besides the glyphs the texture holds a solid block (plain quads) and a soft disc
// (particles), so everything flat the drawer draws shares one texture.
//
// Sizes: layout works in "em" units: an em of 1 is the font size. The baked glyphs cover printable ASCII,
// Latin-1 and a few typographic signs; any other character is drawn as '?'.
#pragma once

#include "platform/ui/TextLabel.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform
{
// One glyph placed by Layout: a quad in the box's space (y up) and its part of the texture.
struct GlyphQuad
{
    float x0, y0, x1, y1; // left, bottom, right, top
    float u0, v0, u1, v1; // texture coordinates of the left-bottom and right-top corners
};

// A part of the texture, in texture coordinates.
struct AtlasRegion
{
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class FontAtlas
{
public:
    // Where Debian's fonts-dejavu-core puts the font the game's text uses.
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kSize = 1024;      // texture width and height in texels
    static constexpr float kBakeEm = 64.0f; // texels per em in the baked glyphs

    // Reads and bakes the font; false with a reason that says what to install when the file is missing.
    bool Load(const std::filesystem::path& fontFile, std::string& error);
    bool IsLoaded() const { return !m_Glyphs.empty(); }

    // One byte of coverage per texel, kSize x kSize, row 0 at texture coordinate v = 0.
    const std::vector<std::uint8_t>& Pixels() const { return m_Pixels; }
    AtlasRegion Solid() const { return m_Solid; }
    AtlasRegion Disc() const { return m_Disc; }

    // Per em: from one baseline to the next, and above and below the baseline.
    float LineHeight() const { return m_Ascent - m_Descent + m_LineGap; }
    float Ascent() const { return m_Ascent; }
    float Descent() const { return m_Descent; } // negative: below the baseline
    // Width of one line (no line breaks) at an em of 1.
    float LineWidth(std::string_view utf8Line) const;

    // Appends the glyphs of `utf8` (lines split at '\n') laid out at `em` inside a box of the given size
    // whose bottom-left corner is the origin, placed by `alignment`; text larger than the box overflows it
    // around the alignment point. Returns the number of glyph quads added.
    size_t Layout(std::string_view utf8, float em, TextAlignment alignment, float boxWidth, float boxHeight,
                  std::vector<GlyphQuad>& out) const;

private:
    struct Glyph
    {
        float x0, y0, x1, y1; // quad around the pen at an em of 1, y up
        float u0, v0, u1, v1;
        float advance; // at an em of 1
        bool visible;  // has pixels (a space has none)
    };
    const Glyph& Find(std::uint32_t codepoint) const;
    void BakeExtras();

    std::vector<std::uint8_t> m_Pixels;
    std::unordered_map<std::uint32_t, Glyph> m_Glyphs;
    Glyph m_Fallback{}; // '?', for characters the font texture does not hold
    AtlasRegion m_Solid;
    AtlasRegion m_Disc;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    float m_LineGap = 0.0f;
};

// Decodes UTF-8 one code point at a time; malformed bytes read as U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, size_t& index);
} // namespace platform
