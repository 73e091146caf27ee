// FontAtlas: baking glyphs with stb_truetype and laying out lines of text.
#include "platform/gles/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

namespace platform
{
namespace
{
// Turns a TrueType file into a one-byte coverage texture and a map of glyph quads, then places
// text from that map without going back to the font. Load works in a fixed order: metrics,
// packing, glyph map, then BakeExtras, which draws into rows the packer was told not to use.
// Layout and LineWidth both decode through NextCodepoint and look glyphs up with Find, so measured
// and placed widths come from the same advances. Glyph sizes are stored per em, so one bake serves
// different text sizes.
constexpr int kPadding = 4;       // texels between glyphs, so filtered samples stay inside their glyph
// 4 rows of padding, 64 of disc and 4 spare. The packer gets the other 1024 - 72 = 952 rows, so no
// glyph lands here.
constexpr int kExtrasHeight = 72; // rows at the bottom of the texture for the solid block and the disc
constexpr int kDiscSize = 64;
// Also one of the extra code points baked below, so malformed text finds a glyph entry of its own
// and not the '?' fallback.
constexpr std::uint32_t kReplacement = 0xFFFD;

// Signs game text is likely to use beyond Latin-1: dashes, quotes, bullet, ellipsis, arrows, euro.
constexpr std::array<int, 14> kExtraCodepoints = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                                  0x2026, 0x2190, 0x2191, 0x2192, 0x2193, 0x20AC, 0xFFFD};

enum class Horizontal
{
    Left,
    Middle,
    Right
};
enum class Vertical
{
    Top,
    Middle,
    Bottom
};

// Top and Bottom name no side, so they reach the default and are centred across the box.
Horizontal HorizontalOf(TextAlignment a)
{
    switch (a)
    {
    case TextAlignment::TopLeft:
    case TextAlignment::Left:
    case TextAlignment::BottomLeft:
        return Horizontal::Left;
    case TextAlignment::TopRight:
    case TextAlignment::Right:
    case TextAlignment::BottomRight:
        return Horizontal::Right;
    default:
        return Horizontal::Middle;
    }
}

// Left and Right name no height, so they reach the default and are centred up the box.
Vertical VerticalOf(TextAlignment a)
{
    switch (a)
    {
    case TextAlignment::TopLeft:
    case TextAlignment::Top:
    case TextAlignment::TopRight:
        return Vertical::Top;
    case TextAlignment::BottomLeft:
    case TextAlignment::Bottom:
    case TextAlignment::BottomRight:
        return Vertical::Bottom;
    default:
        return Vertical::Middle;
    }
}

// Returns views into the caller's text, which must outlive them. There is always at least one
// line, and a trailing break adds an empty one: "a\n" gives "a" and "", and Layout counts both in
// the block's height.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true)
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
} // namespace

// Needs index < text.size(), as the lead byte is read untested. It always moves index on by at
// least one byte, so the callers' loops end even on malformed text.
std::uint32_t NextCodepoint(std::string_view text, size_t& index)
{
    const auto byte = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(index++);
    if (lead < 0x80)
        return lead;
    // Number of continuation bytes the lead byte promises. Stray continuation bytes and the leads
    // 0xC0 and 0xC1 give -1; leads from 0xF8 up come out as 2 here and are turned away by the next
    // test.
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8)
        return kReplacement;
    // Keeps the lead's payload bits: 5, 4 or 3 of them for 1, 2 or 3 extra bytes. For E2 82 AC
    // that is 2, then 0x82, then 0x20AC, the euro sign.
    std::uint32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
    {
        // The byte that breaks the sequence is not consumed, so the next call reads it as a lead
        // and a valid character after a cut-off one survives.
        if (index >= text.size() || (byte(index) & 0xC0) != 0x80)
            return kReplacement;
        cp = (cp << 6) | (byte(index++) & 0x3F);
    }
    return cp;
}

bool FontAtlas::Load(const std::filesystem::path& fontFile, std::string& error)
{
    std::ifstream in(fontFile, std::ios::binary);
    if (!in)
    {
        error = "no font at " + fontFile.string() +
                ": install Debian's fonts-dejavu-core (tools/install-deps.sh does)";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // An empty file is caught here, before stb_truetype would read a header from it.
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
    {
        error = fontFile.string() + " is not a TrueType font";
        return false;
    }
    // Scaling to an em of 1 pixel turns the font's own units into fractions of an em, the unit of
    // the stored metrics.
    const float perEm = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    m_Ascent = static_cast<float>(ascent) * perEm;
    m_Descent = static_cast<float>(descent) * perEm;
    m_LineGap = static_cast<float>(gap) * perEm;

    m_Pixels.assign(static_cast<size_t>(kSize) * kSize, 0);
    std::vector<stbtt_packedchar> ascii(95), latin(96), extras(kExtraCodepoints.size());
    std::array<int, kExtraCodepoints.size()> extraCodes = kExtraCodepoints;
    stbtt_pack_range ranges[3] = {};
    // STBTT_POINT_SIZE makes stb_truetype take 64 as texels per em; a plain size would mean the
    // height from ascent to descent. Dividing by kBakeEm below relies on this.
    ranges[0].font_size = STBTT_POINT_SIZE(kBakeEm);
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    // Copied for the font size; the start, count and output array must then be replaced together,
    // since the packer writes num_chars entries. The ranges cover 32 to 126 and 160 to 255.
    ranges[1] = ranges[0];
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin.data();
    ranges[2] = ranges[0];
    ranges[2].first_unicode_codepoint_in_range = 0;
    // A non-null array makes the packer take its code points from here and not from a consecutive
    // run.
    ranges[2].array_of_unicode_codepoints = extraCodes.data();
    ranges[2].num_chars = static_cast<int>(extraCodes.size());
    ranges[2].chardata_for_range = extras.data();

    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, m_Pixels.data(), kSize, kSize - kExtrasHeight, kSize, kPadding, nullptr))
    {
        error = "cannot start baking " + fontFile.string();
        return false;
    }
    const int packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 3);
    // Ends the packing before the result is tested, so the context is freed on failure too.
    stbtt_PackEnd(&pack);
    if (!packed)
    {
        error = "the glyphs of " + fontFile.string() + " do not fit the font texture";
        return false;
    }

    // Filled only once packing has succeeded; IsLoaded tests this map, so a first Load that fails
    // leaves it false.
    m_Glyphs.clear();
    auto take = [this](std::uint32_t codepoint, const stbtt_packedchar& c)
    {
        Glyph g;
        g.x0 = c.xoff / kBakeEm;
        g.x1 = c.xoff2 / kBakeEm;
        // stb_truetype measures y downwards from the baseline, so the lower edge yoff2 is negated
        // into y0, the bottom in y-up space.
        g.y0 = -c.yoff2 / kBakeEm;
        g.y1 = -c.yoff / kBakeEm;
        g.u0 = static_cast<float>(c.x0) / kSize;
        g.u1 = static_cast<float>(c.x1) / kSize;
        g.v0 = static_cast<float>(c.y1) / kSize; // the glyph's bottom row
        g.v1 = static_cast<float>(c.y0) / kSize;
        g.advance = c.xadvance / kBakeEm;
        g.visible = c.x1 > c.x0 && c.y1 > c.y0;
        m_Glyphs[codepoint] = g;
    };
    for (int i = 0; i < 95; ++i)
        take(static_cast<std::uint32_t>(32 + i), ascii[static_cast<size_t>(i)]);
    for (int i = 0; i < 96; ++i)
        take(static_cast<std::uint32_t>(160 + i), latin[static_cast<size_t>(i)]);
    for (size_t i = 0; i < extraCodes.size(); ++i)
        take(static_cast<std::uint32_t>(extraCodes[i]), extras[i]);
    // '?' is 63, inside the first range, so at() finds it.
    m_Fallback = m_Glyphs.at('?');

    BakeExtras();
    return true;
}

void FontAtlas::BakeExtras()
{
    // 1024 - 72 + 4 = 956, so the disc fills rows 956 to 1019.
    const int top = kSize - kExtrasHeight + kPadding;
    auto texel = [this](int x, int y) -> std::uint8_t&
    { return m_Pixels[static_cast<size_t>(y) * kSize + x]; };

    // A solid block; quads sample only its middle, so filtering never reaches its edge.
    for (int y = top; y < top + 8; ++y)
        for (int x = kPadding; x < kPadding + 8; ++x)
            texel(x, y) = 255;
    // Both corners are the block's centre, (8, 960) in texels, so a quad using this region samples
    // one point throughout.
    const float solidU = (kPadding + 4.0f) / kSize, solidV = (top + 4.0f) / kSize;
    m_Solid = {solidU, solidV, solidU, solidV};

    // A disc that fades out over its outer third, for particles.
    const int left = kPadding * 3 + 8;
    for (int y = 0; y < kDiscSize; ++y)
        for (int x = 0; x < kDiscSize; ++x)
        {
            const float dx = (x + 0.5f) / (kDiscSize * 0.5f) - 1.0f,
                        dy = (y + 0.5f) / (kDiscSize * 0.5f) - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Full up to r = 2/3, then falling to 0 at r = 1: r = 0.8 gives 0.6, stored as 153.
            // The clamp empties the square's corners, where r exceeds 1.
            const float coverage = std::clamp((1.0f - r) * 3.0f, 0.0f, 1.0f);
            texel(left + x, top + y) = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    // v0 is the larger row, as with the glyphs, so the region reads bottom to top.
    m_Disc = {static_cast<float>(left) / kSize, static_cast<float>(top + kDiscSize) / kSize,
              static_cast<float>(left + kDiscSize) / kSize, static_cast<float>(top) / kSize};
}

const FontAtlas::Glyph& FontAtlas::Find(std::uint32_t codepoint) const
{
    auto it = m_Glyphs.find(codepoint);
    return it == m_Glyphs.end() ? m_Fallback : it->second;
}

float FontAtlas::LineWidth(std::string_view utf8Line) const
{
    float width = 0.0f;
    for (size_t i = 0; i < utf8Line.size();)
        width += Find(NextCodepoint(utf8Line, i)).advance;
    return width;
}

size_t FontAtlas::Layout(std::string_view utf8, float em, TextAlignment alignment, float boxWidth,
                         float boxHeight, std::vector<GlyphQuad>& out) const
{
    // Written as !(em > 0) so that NaN is refused along with zero and negative sizes.
    if (!IsLoaded() || utf8.empty() || !(em > 0.0f))
        return 0;
    const std::vector<std::string_view> lines = SplitLines(utf8);
    const float lineHeight = LineHeight() * em;
    const float blockHeight = (m_Ascent - m_Descent) * em + static_cast<float>(lines.size() - 1) * lineHeight;
    // Top edge of the text with y up. A block 40 high in a box of 100 starts at 100, 70 or 40 for
    // top, middle or bottom.
    float blockTop = boxHeight;
    if (VerticalOf(alignment) == Vertical::Middle)
        blockTop = (boxHeight + blockHeight) * 0.5f;
    else if (VerticalOf(alignment) == Vertical::Bottom)
        blockTop = blockHeight;

    const size_t before = out.size();
    float baseline = blockTop - m_Ascent * em;
    for (std::string_view line : lines)
    {
        const float width = LineWidth(line) * em;
        float pen = 0.0f;
        if (HorizontalOf(alignment) == Horizontal::Middle)
            pen = (boxWidth - width) * 0.5f;
        else if (HorizontalOf(alignment) == Horizontal::Right)
            pen = boxWidth - width;
        for (size_t i = 0; i < line.size();)
        {
            const Glyph& g = Find(NextCodepoint(line, i));
            if (g.visible)
                out.push_back({pen + g.x0 * em, baseline + g.y0 * em, pen + g.x1 * em, baseline + g.y1 * em,
                               g.u0, g.v0, g.u1, g.v1});
            // Spaces add no quad but still move the pen.
            pen += g.advance * em;
        }
        baseline -= lineHeight;
    }
    return out.size() - before;
}
} // namespace platform
