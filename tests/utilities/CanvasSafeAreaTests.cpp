// The safe-area fit over real frames: the panel covers the safe area on portrait, landscape and square
// screens, refits at the end of the frame in which its parent's whole-pixel size changed, and only then.
#include "tests/utilities/HiderScene.h"

#include "core/utilities/CanvasSafeArea.h"

#include "platform/object/Transform.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <ostream>

using hider_test::HiderScene;
using platform::Rect;
using platform::Vector2;
using platform::Vector2Int;
using platform::Vector3;

namespace
{
// Loads a scene whose panels fit themselves to the safe area, changes the screen through the input
// service, runs frames and reads the resulting size delta, scale and position. The table covers
// the first fit on several screens; the later tests cover when a fit is repeated or left alone.
// The whole-pixel test uses a changed safe area as a marker: it alters nothing by itself, so a new
// scale proves that a refit ran. Input has to be set before the tick that should see it.
struct FitCase
{
    const char* name;
    Vector2Int screen;
    Rect safeArea;
    // A portrait screen is scaled by the width's share and a landscape or square one by the
    // height's; the size delta then corrects the other axis. In the narrower portrait case the
    // scale is 900 / 1000 = 0.9, the panel needs 1900 / 0.9 = 2111.1 units of height, and 111.1 is
    // what it adds to 2000.
    Vector2 sizeDelta;
    float scale;
    // Centre of the safe area less centre of the screen: (450, 950) - (500, 1000) = (-50, -50) in
    // that case.
    Vector2 position;

    // Lets GoogleTest print a case by its name in place of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const FitCase& c) { return out << c.name; }
};

const FitCase kFitCases[] = {
    {"no notch", {1000, 2000}, {0, 0, 1000, 2000}, {0, 0}, 1.0f, {0, 0}},
    {"portrait with a top inset", {1000, 2000}, {0, 0, 1000, 1900}, {0, -100}, 1.0f, {0, -50}},
    {"landscape with side insets", {2000, 1000}, {100, 0, 1800, 1000}, {-200, 0}, 1.0f, {0, 0}},
    {"portrait that is narrower too",
     {1000, 2000},
     {0, 0, 900, 1900},
     {0, 2000 * (0.95f / 0.9f - 1)},
     0.9f,
     {-50, -50}},
    {"square, fitted the landscape way",
     {1000, 1000},
     {0, 0, 1000, 900},
     {1000 * (1 / 0.9f - 1), 0},
     0.9f,
     {0, -50}},
};

::testing::AssertionResult Near(Rect actual, Rect expected, float tolerance = 0.01f)
{
    auto near = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.width, expected.width) &&
        near(actual.height, expected.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height
           << ") is not near (" << expected.x << ", " << expected.y << ", " << expected.width << ", "
           << expected.height << ")";
}

class SafeAreaFitTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(SafeAreaFitTest, ThePanelCoversExactlyTheSafeArea)
{
    const FitCase& c = GetParam();
    HiderScene scene("SafeArea.json", c.screen);
    // Set before the first frame, so that the panel's first fit already sees this safe area.
    scene.input.SetScreen(c.screen, c.safeArea);
    scene.Tick();
    auto& rect = scene.Get<platform::UiRect>("Panel");
    const platform::Transform& transform = rect.GetTransform();
    EXPECT_NEAR(rect.SizeDelta().x, c.sizeDelta.x, 1e-2f);
    EXPECT_NEAR(rect.SizeDelta().y, c.sizeDelta.y, 1e-2f);
    EXPECT_NEAR(transform.LocalScale().x, c.scale, 1e-6f);
    EXPECT_NEAR(transform.LocalScale().y, c.scale, 1e-6f);
    EXPECT_EQ(transform.LocalScale().z, 1.0f);
    EXPECT_NEAR(transform.LocalPosition().x, c.position.x, 1e-3f);
    EXPECT_NEAR(transform.LocalPosition().y, c.position.y, 1e-3f);
    EXPECT_TRUE(Near(rect.ScreenRect(), c.safeArea));
}

// Test names may hold only letters, digits and underscores, and the case names have spaces and
// commas, so the index is used.
INSTANTIATE_TEST_SUITE_P(Screens, SafeAreaFitTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

// Reads the panel's fit while the frame runs, after every Update.
class FitProbe : public platform::Component
{
public:
    Vector2 sizeDeltaInFrame;
    void LateUpdate() override { sizeDeltaInFrame = GetComponent<platform::UiRect>()->SizeDelta(); }
};

TEST(SafeAreaRefitTest, ARotationIsRefittedAtTheEndOfItsFrame)
{
    HiderScene scene("SafeArea.json");
    const Rect portraitSafe{0, 0, 1000, 1900};
    scene.input.SetScreen({1000, 2000}, portraitSafe);
    scene.Tick();
    auto& rect = scene.Get<platform::UiRect>("Panel");
    // Added after the first fit, so its value comes from the rotation frame, where the portrait
    // fit of 1900 - 2000 = -100 should still stand.
    auto& probe = rect.Object().AddComponent<FitProbe>();

    const Rect landscapeSafe{100, 0, 1800, 1000};
    scene.input.SetScreen({2000, 1000}, landscapeSafe);
    scene.Tick();
    EXPECT_NEAR(probe.sizeDeltaInFrame.y, -100.0f, 1e-3f) << "during the frame the old fit stands";
    EXPECT_NEAR(rect.SizeDelta().x, -200.0f, 1e-3f);
    EXPECT_EQ(rect.SizeDelta().y, 0.0f);
    EXPECT_TRUE(Near(rect.ScreenRect(), landscapeSafe));
}

TEST(SafeAreaRefitTest, OnlyAWholePixelChangeOfTheParentRefits)
{
    HiderScene scene("SafeArea.json");
    scene.Tick();
    auto& frame = scene.Get<platform::UiRect>("Frame");
    const platform::Transform& inner = scene.Find("Inner").GetTransform();
    const platform::Transform& panel = scene.Find("Panel").GetTransform();
    EXPECT_EQ(inner.LocalScale().x, 1.0f);

    // Marks a refit: if one ran, the scale would drop to 0.9.
    scene.input.SetScreen({1000, 2000}, {0, 0, 900, 2000});
    frame.SetSizeDelta({800.8f, 1600});
    scene.Tick(3);
    EXPECT_EQ(inner.LocalScale().x, 1.0f) << "800.4 and 800.8 are both 800 whole pixels";
    EXPECT_EQ(panel.LocalScale().x, 1.0f) << "a new safe area alone is no change of the parent";

    // 801.2 crosses to 801 whole pixels, so now the waiting 0.9 is taken up.
    frame.SetSizeDelta({801.2f, 1600});
    scene.Tick();
    EXPECT_NEAR(inner.LocalScale().x, 0.9f, 1e-6f);
    EXPECT_EQ(panel.LocalScale().x, 1.0f);
    // The parent's size counts in screen pixels: scaling it up is a change too, though its rect stays.
    scene.input.SetScreen({1000, 2000}, {0, 0, 800, 2000});
    scene.Tick(2);
    // The settled parent keeps the fit at 0.9 although the safe area is 800 wide by now.
    EXPECT_NEAR(inner.LocalScale().x, 0.9f, 1e-6f);
    frame.GetTransform().SetLocalScale({1.0f, 1.5f, 1.0f});
    scene.Tick();
    EXPECT_NEAR(inner.LocalScale().x, 0.8f, 1e-6f) << "taller on screen";
    scene.input.SetScreen({1000, 2000}, {0, 0, 700, 2000});
    // Only the width grows here; the height factor stays 1.5, so each axis is shown to count by
    // itself.
    frame.GetTransform().SetLocalScale({1.5f, 1.5f, 1.0f});
    scene.Tick();
    EXPECT_NEAR(inner.LocalScale().x, 0.7f, 1e-6f) << "wider on screen";
}

TEST(SafeAreaRefitTest, APanelWithoutAParentIsLeftToItsFirstFit)
{
    HiderScene scene("SafeArea.json");
    scene.input.SetScreen({1000, 2000}, {0, 0, 1000, 1900});
    scene.Tick(3);
    const platform::Transform& loose = scene.Find("Loose").GetTransform();
    EXPECT_EQ(loose.LocalScale(), (Vector3{1, 1, 1}));
    // The safe area's centre is 950 up and the screen's 1000, hence -50; the extra frames show
    // that the fit is not disturbed later.
    EXPECT_NEAR(loose.LocalPosition().y, -50.0f, 1e-3f);
}
} // namespace
