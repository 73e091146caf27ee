// Text layout in the font texture: where glyphs land in a box for each alignment, lines, and odd characters.
#include "platform/gles/FontAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using platform::FontAtlas;
using platform::GlyphQuad;
using platform::TextAlignment;

// Exercises the font atlas from three sides: loading a font file, laying text out as quads, and
// decoding UTF-8. The fixture loads the default font into a new atlas for each layout test, while
// the load and decoding tests stand outside it and so run on machines without that font. Layout
// tests pass in a vector for the quads, then compare their edges, or their texture coordinates
// where the question is which glyph was drawn. Heights count upwards, so text at the top of a box
// has the large y values.
class FontAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here also keeps the test body from running. Only an absent font skips; one that
        // is present but does not load fails the assertion below.
        if (!std::filesystem::exists(FontAtlas::kDefaultFontPath))
            GTEST_SKIP() << "no DejaVu font at " << FontAtlas::kDefaultFontPath
                         << ": install fonts-dejavu-core (tools/install-deps.sh)";
        std::string error;
        ASSERT_TRUE(font.Load(FontAtlas::kDefaultFontPath, error)) << error;
    }

    struct Box
    {
        // Starts inside out, so the first quad replaces all four limits. With no quads the minimum
        // stays above the maximum.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    };
    static Box BoundsOf(const std::vector<GlyphQuad>& quads)
    {
        Box b;
        for (const GlyphQuad& q : quads)
        {
            b.minX = std::min(b.minX, q.x0), b.maxX = std::max(b.maxX, q.x1);
            b.minY = std::min(b.minY, q.y0), b.maxY = std::max(b.maxY, q.y1);
        }
        return b;
    }

    FontAtlas font;
};

TEST(FontAtlasLoadTest, AMissingFontSaysWhatToInstall)
{
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/DejaVuSans.ttf", error));
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_FALSE(font.IsLoaded());
}

TEST(FontAtlasLoadTest, AFileThatIsNoFontIsRefused)
{
    FontAtlas font;
    std::string error;
    // JSON in place of a font, so the refusal must speak of the contents rather than of a package
    // to install.
    EXPECT_FALSE(font.Load(std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content" / "build.json", error));
    EXPECT_NE(error.find("is not a TrueType font"), std::string::npos) << error;
}

struct AlignCase
{
    TextAlignment alignment;
    const char* name;
    int horizontal; // -1 left, 0 middle, 1 right
    int vertical;   // 1 top, 0 middle, -1 bottom
};

const AlignCase kAligns[] = {
    {TextAlignment::TopLeft, "TopLeft", -1, 1},
    {TextAlignment::Top, "Top", 0, 1},
    {TextAlignment::TopRight, "TopRight", 1, 1},
    {TextAlignment::Left, "Left", -1, 0},
    {TextAlignment::Center, "Center", 0, 0},
    {TextAlignment::Right, "Right", 1, 0},
    {TextAlignment::BottomLeft, "BottomLeft", -1, -1},
    {TextAlignment::Bottom, "Bottom", 0, -1},
    {TextAlignment::BottomRight, "BottomRight", 1, -1},
};

TEST_F(FontAtlasTest, GlyphsLandInTheBoxWhereTheAlignmentPutsThem)
{
    const float em = 40.0f, width = 400.0f, height = 120.0f;
    for (const AlignCase& c : kAligns)
    {
        std::vector<GlyphQuad> quads;
        // An assertion rather than an expectation, since the bounds below mean nothing if the
        // glyphs are not there.
        ASSERT_EQ(font.Layout("Hello", em, c.alignment, width, height, quads), 5u) << c.name;
        const Box b = BoundsOf(quads);
        EXPECT_GE(b.minX, -1.0f) << c.name;
        EXPECT_LE(b.maxX, width + 1.0f) << c.name;
        EXPECT_GE(b.minY, -1.0f) << c.name;
        EXPECT_LE(b.maxY, height + 1.0f) << c.name;
        // Glyph ink does not touch the edge exactly. At em 40 the slack is 14: left-aligned text
        // must start before x = 14, right-aligned text must end past 386, and top-aligned text
        // must reach above 106.
        const float slack = em * 0.35f;
        if (c.horizontal < 0)
        {
            EXPECT_LT(b.minX, slack) << c.name;
        }
        if (c.horizontal > 0)
        {
            EXPECT_GT(b.maxX, width - slack) << c.name;
        }
        if (c.horizontal == 0)
        {
            EXPECT_NEAR((b.minX + b.maxX) / 2, width / 2, 3.0f) << c.name;
        }
        if (c.vertical > 0)
        {
            EXPECT_GT(b.maxY, height - slack) << c.name;
        }
        if (c.vertical < 0)
        {
            EXPECT_LT(b.minY, slack) << c.name;
        }
        if (c.vertical == 0)
        {
            // Looser than the horizontal check, at 6 units either side of 60, because "Hello" has
            // no descenders and its ink need not be centred in the line.
            EXPECT_NEAR((b.minY + b.maxY) / 2, height / 2, em * 0.15f) << c.name;
        }
    }
}

TEST_F(FontAtlasTest, LinesStackOneLineHeightApartAndScaleWithTheEm)
{
    std::vector<GlyphQuad> one, two, big;
    font.Layout("A", 20.0f, TextAlignment::TopLeft, 0, 0, one);
    font.Layout("A\nA", 20.0f, TextAlignment::TopLeft, 0, 0, two);
    font.Layout("A", 40.0f, TextAlignment::TopLeft, 0, 0, big);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 2u);
    // With top alignment a second line goes below the first and must not move it.
    EXPECT_FLOAT_EQ(two[0].y1, one[0].y1);
    // The line height is in ems, so it is multiplied by the em size of 20. The difference is
    // positive because the second line has the smaller y.
    EXPECT_NEAR(two[0].y0 - two[1].y0, font.LineHeight() * 20.0f, 1e-3f);
    EXPECT_NEAR(big[0].x1 - big[0].x0, 2.0f * (one[0].x1 - one[0].x0), 1e-3f);
    EXPECT_GT(font.LineHeight(), 1.0f) << "a line is taller than the em";
}

TEST_F(FontAtlasTest, LatinSignsHaveGlyphsAndUnknownCharactersShowAsAQuestionMark)
{
    std::vector<GlyphQuad> signs, unknown, question;
    font.Layout("×÷é€", 30.0f, TextAlignment::Left, 0, 0, signs);
    // One quad for each character, not for each byte: these four take nine bytes in UTF-8.
    EXPECT_EQ(signs.size(), 4u);
    EXPECT_FLOAT_EQ(font.LineWidth("\xE6\xBC\xA2"), font.LineWidth("?")) << "a CJK character is drawn as '?'";
    font.Layout("\xE6\xBC\xA2", 30.0f, TextAlignment::Left, 0, 0, unknown);
    font.Layout("?", 30.0f, TextAlignment::Left, 0, 0, question);
    ASSERT_EQ(unknown.size(), 1u);
    // The same u0 means the same place in the texture, so the fallback really draws the question
    // mark and does not merely match its width.
    EXPECT_FLOAT_EQ(unknown[0].u0, question[0].u0);
    EXPECT_NE(signs[1].u0, question[0].u0) << "the gates' division sign has a glyph of its own";
    EXPECT_EQ(font.Layout("", 30.0f, TextAlignment::Left, 0, 0, unknown), 0u);
    EXPECT_EQ(font.Layout("A", 0.0f, TextAlignment::Left, 0, 0, unknown), 0u);
}

TEST(Utf8Test, CodepointsDecodeAndBrokenBytesBecomeTheReplacement)
{
    struct Case
    {
        std::string text;
        std::vector<std::uint32_t> codepoints;
    };
    // For example, C3 97 gives (3 << 6) | 0x17 = 0xD7. In E2 28 A1 the lead byte finds no
    // continuation, so it alone is replaced; 28 is then read again as '(' and A1 is left as a
    // stray. The literal after \x80 is split because a hex escape would otherwise swallow the 'A'
    // as another digit.
    const Case cases[] = {
        {"A\xC3\x97", {'A', 0xD7}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x92\xA3", {0x1F4A3}},
        {"\xC3", {0xFFFD}}, // cut short
        {"\x80"
         "A",
         {0xFFFD, 'A'}}, // a continuation byte alone
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint32_t> got;
        // NextCodepoint moves i forward itself. It has to do so on broken bytes too, or this loop
        // would not end.
        for (size_t i = 0; i < c.text.size();)
            got.push_back(platform::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}
} // namespace
