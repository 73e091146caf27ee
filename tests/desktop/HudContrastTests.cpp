// Every HUD text of every level reads against what is behind it: each level is drawn for real on the
// offscreen driver a second into a run, and each label's text pixels are compared with the pixels that
// ring them. The bar is the common accessibility floor for text, 4.5 : 1.
#include "tests/desktop/OffscreenDrawing.h"

#include "game/GameTypes.h"

#include "platform/ui/UiDrawItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kMinimumContrast = 4.5f;

// Relative luminance of an sRGB pixel, as the accessibility guidelines define it.
float Luminance(float r, float g, float b)
{
    auto linear = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

float Luminance(const desktop_test::Pixel& p)
{
    return Luminance(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
}

float Contrast(float a, float b)
{
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

struct LabelContrast
{
    int textPixels = 0;
    float contrast = 0.0f; // of the text's colour against the median of the ring around its pixels
};

// Text pixels are those within a few steps of the label's colour; the ring is every other pixel within
// `ring` pixels of one.
LabelContrast Measure(const platform::PixelImage& image, const platform::Rect& rect, platform::Color color,
                      int ring = 3)
{
    const int x0 = std::max(0, static_cast<int>(rect.x) - ring);
    const int y0 = std::max(0, static_cast<int>(rect.y) - ring);
    const int x1 = std::min(image.width - 1, static_cast<int>(rect.x + rect.width) + ring);
    const int y1 = std::min(image.height - 1, static_cast<int>(rect.y + rect.height) + ring);
    const float want[3] = {color.r * 255, color.g * 255, color.b * 255};
    auto isText = [&](int x, int y)
    {
        const desktop_test::Pixel p = image.AtScreen(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::fabs(p[c] - want[c]) > 24.0f)
                return false;
        return true;
    };
    LabelContrast out;
    std::vector<float> around;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            if (isText(x, y))
            {
                ++out.textPixels;
                continue;
            }
            bool nearText = false;
            for (int dy = -ring; dy <= ring && !nearText; ++dy)
                for (int dx = -ring; dx <= ring && !nearText; ++dx)
                    nearText = x + dx >= x0 && x + dx <= x1 && y + dy >= y0 && y + dy <= y1 &&
                               isText(x + dx, y + dy);
            if (nearText)
                around.push_back(Luminance(image.AtScreen(x, y)));
        }
    if (around.empty())
        return out;
    std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
    out.contrast = Contrast(Luminance(color.r, color.g, color.b), around[around.size() / 2]);
    return out;
}

class HudContrast : public desktop_test::OffscreenDrawing, public ::testing::WithParamInterface<int>
{
protected:
    HudContrast() : OffscreenDrawing(FUSEBOLT_CONTENT_DIR) {}

    static void SetUpTestSuite() { Tandrel::RegisterGameTypes(); }

    static bool IsUnder(const platform::SceneObject* object, const platform::SceneObject* root)
    {
        for (; object; object = object->ParentObject())
            if (object == root)
                return true;
        return false;
    }
};

TEST_P(HudContrast, EveryHudTextStandsOutFromWhatIsAroundIt)
{
    const int level = GetParam();
    game.Settings().SetInt("CurenetLevel", 1);
    game.Settings().SetInt("TotalScore", 1234);
    drawer->SetPictureFolder(std::filesystem::path(FUSEBOLT_CONTENT_DIR) / "sprites");
    ASSERT_TRUE(game.Load(level));
    game.Tick(60);
    game.Press(270, 300);
    game.Tick();
    game.Release(270, 300);
    const platform::PixelImage image = Frame(60);
    ASSERT_FALSE(image.IsEmpty());

    std::vector<platform::UiDrawItem> items;
    game.runtime.ui.CollectDrawItems(items);
    const platform::SceneObject* hud = game.Find("HUD");
    ASSERT_NE(hud, nullptr);
    int measured = 0;
    for (const platform::UiDrawItem& item : items)
    {
        if (!item.text || item.text->Text().empty() || !IsUnder(item.object, hud))
            continue;
        const LabelContrast c = Measure(image, item.screenRect, item.color);
        ++measured;
        EXPECT_GT(c.textPixels, 20) << item.object->Name() << " (\"" << item.text->Text()
                                    << "\") is not drawn";
        EXPECT_GE(c.contrast, kMinimumContrast)
            << "level " << level << ": " << item.object->Name() << " (\"" << item.text->Text() << "\")";
    }
    EXPECT_GE(measured, 4) << "the level number, the counter and the total with its caption";
}

INSTANTIATE_TEST_SUITE_P(Levels, HudContrast, ::testing::Values(0, 1, 2, 3));
} // namespace
