// UI rect layout: anchors, pivot and size; anchored and local positions; canvas scaling to the screen.
#include "tests/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using ui_test::UiTestScene;

namespace
{
// Checks where UI rects end up, in their own space, in their parent and in screen pixels, and how
// a canvas scales to different screens. Expected places are worked out by hand: anchors pick a
// point or span of the parent's rect, the size delta is added to that span, and the anchored
// position offsets the pivot from it. The layout tests use a 1000 x 2000 canvas at one pixel per
// unit, so canvas units and pixels agree there. The scaling tests turn that fixed scale off or use
// a plain engine with the canvas defaults.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Position and size are compared separately through the Vector2 overload, so a failure shows which
// of the two is off, within 0.001 per component.
void ExpectNear(Rect actual, Rect expected, const char* what)
{
    ExpectNear(actual.Position(), expected.Position(), what);
    ExpectNear(actual.Size(), expected.Size(), what);
}

// Drops z, so that a transform's position can be compared with the 2D values in the tables.
Vector2 Xy(Vector3 v)
{
    return {v.x, v.y};
}

// Take the last row of the table: anchors 0.2 to 0.6 of 1000 span 400, plus a size delta of 10
// gives a width of 410. In height, 0.4 of 2000 plus 20 gives 820. Pivot (0, 1) sits at the span's
// top-left, (200, 1000), and the anchored (5, -5) moves it to (205, 995). Measured from the canvas
// middle that is local (-295, -5), and the rect hangs 820 below it, so its screen y is 175.
struct LayoutCase
{
    const char* name;
    // Anchors and pivot are fractions, from 0 to 1, of the parent's rect and of the rect's own
    // size, with (0, 0) at the bottom left.
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;     // in its own space
    Vector2 local; // local position in the canvas
    Rect screen;   // pixels
};

// The canvas is 1000 x 2000 units at one pixel per unit, its pivot in the middle.
const LayoutCase kLayouts[] = {
    {"defaults",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 100},
     {0, 0},
     {-50, -50, 100, 100},
     {0, 0},
     {450, 950, 100, 100}},
    {"bottom-left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {200, 100},
     {10, 20},
     {0, 0, 200, 100},
     {-490, -980},
     {10, 20, 200, 100}},
    {"stretched over the parent",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {-500, -1000, 1000, 2000},
     {0, 0},
     {0, 0, 1000, 2000}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-100, -200},
     {0, 0},
     {-450, -900, 900, 1800},
     {0, 0},
     {50, 100, 900, 1800}},
    {"top-right corner, pivot there",
     {1, 1},
     {1, 1},
     {1, 1},
     {100, 50},
     {-20, -30},
     {-100, -50, 100, 50},
     {480, 970},
     {880, 1920, 100, 50}},
    {"bar along the bottom",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 150},
     {0, 40},
     {-500, 0, 1000, 150},
     {0, -960},
     {0, 40, 1000, 150}},
    {"off-centre pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.25f, 0.75f},
     {200, 400},
     {0, 0},
     {-50, -300, 200, 400},
     {0, 0},
     {450, 700, 200, 400}},
    {"anchors apart on both axes",
     {0.2f, 0.1f},
     {0.6f, 0.5f},
     {0, 1},
     {10, 20},
     {5, -5},
     {0, -820, 410, 820},
     {-295, -5},
     {205, 175, 410, 820}},
};

TEST(UiRectLayout, AnchorsPivotAndSizeGiveTheRectAndItsPlace)
{
    for (const auto& c : kLayouts)
    {
        SCOPED_TRACE(c.name);
        // A new scene for each row keeps rects of earlier rows from affecting this one.
        UiTestScene scene;
        UiRect& rect = scene.AddRect("r", c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
        ExpectNear(rect.GetRect(), c.rect, "rect");
        ExpectNear(Xy(rect.GetTransform().LocalPosition()), c.local, "local position");
        ExpectNear(rect.AnchoredPosition(), c.anchored, "anchored position");
        ExpectNear(rect.ScreenRect(), c.screen, "screen rect");
        EXPECT_TRUE(rect.ContainsScreenPoint(c.screen.Center()));
        // One pixel beyond the top-right corner on both axes must already be outside.
        EXPECT_FALSE(rect.ContainsScreenPoint(c.screen.Max() + Vector2(1, 1)));
    }
}

TEST(UiRectLayout, NestedRectsMeasureFromTheirParentsRect)
{
    UiTestScene scene;
    UiRect& panel = scene.AddBox("panel", {100, 200}, {400, 600});
    // Stretched over the 400 x 600 panel with a size delta of -40, it is 360 x 560 and leaves a
    // margin of 20 on each side, so it starts at (120, 220).
    UiRect& inner = scene.AddRect("inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, &panel.Object());
    // Centred on the inner rect's top-right corner at (480, 780), so half of its 50 units lies on
    // each side and its own corner is at (455, 755).
    UiRect& badge = scene.AddRect("badge", {1, 1}, {1, 1}, {0.5f, 0.5f}, {50, 50}, {0, 0}, &inner.Object());
    ExpectNear(inner.ScreenRect(), {120, 220, 360, 560}, "inner");
    ExpectNear(badge.ScreenRect(), {455, 755, 50, 50}, "badge on the inner corner");

    // Growing the panel carries the stretched child and the badge pinned to its corner.
    panel.SetSizeDelta({500, 700});
    ExpectNear(inner.ScreenRect(), {120, 220, 460, 660}, "inner after");
    ExpectNear(badge.ScreenRect(), {555, 855, 50, 50}, "badge after");
    ExpectNear(badge.AnchoredPosition(), {0, 0}, "badge stays anchored");
}

// The local position and the anchored position are two views of one place, so a write to either
// must show in the other. With its pivot at the bottom right, the rect's pivot starts at (990, 10)
// on screen and slides to (990, 110).
TEST(UiRectLayout, MovingTheTransformMovesTheAnchoredPositionAndBack)
{
    UiTestScene scene;
    UiRect& rect = scene.AddRect("r", {1, 0}, {1, 0}, {1, 0}, {100, 100}, {-10, 10});
    Transform& t = rect.GetTransform();
    const Vector3 start = t.LocalPosition();
    t.SetLocalPosition(start + Vector3(0, 100, 0)); // what a sliding hider does
    ExpectNear(rect.AnchoredPosition(), {-10, 110}, "after the slide");
    ExpectNear(rect.ScreenRect(), {890, 110, 100, 100}, "slid on screen");
    rect.SetAnchoredPosition({-10, 10});
    EXPECT_EQ(t.LocalPosition(), start);

    // New anchors keep the anchored position: the rect jumps to the new corner.
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({0, 1});
    ExpectNear(rect.AnchoredPosition(), {-10, 10}, "after new anchors");
    ExpectNear(rect.ScreenRect(), {-110, 2010, 100, 100}, "at the top-left corner");
}

TEST(UiRectLayout, AReparentedRectKeepsItsPlaceAndMeasuresFromItsNewParent)
{
    UiTestScene scene;
    UiRect& panel = scene.AddBox("panel", {100, 100}, {200, 200});
    UiRect& rect = scene.AddBox("r", {300, 300}, {50, 50});
    const Rect before = rect.ScreenRect();
    // The second argument asks for the place in the world to be kept, so the local and anchored
    // positions are recomputed: (300, 300) on the canvas becomes (200, 200) from the panel's
    // corner at (100, 100).
    rect.GetTransform().SetParent(&panel.GetTransform(), true);
    ExpectNear(rect.ScreenRect(), before, "same place");
    ExpectNear(rect.AnchoredPosition(), {200, 200}, "measured from the panel's corner");
    panel.SetSizeDelta({300, 300}); // bottom-left anchors: the corner does not move
    ExpectNear(rect.ScreenRect(), before, "still there");
}

TEST(UiRectLayout, StoredAnchoredPositionIsLaidOutWhenTheRectWakes)
{
    UiTestScene scene;
    // A dormant object accepts settings without being laid out, so the transform keeps the value
    // set here until FinishBuild wakes it.
    SceneObject& o = scene.World().CreateDormantObject("late", &scene.CanvasObject().GetTransform());
    o.GetTransform().SetLocalPosition({7, 7, 3});
    UiRect& rect = o.AddComponent<UiRect>();
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetAnchoredPosition({-50, -60});
    EXPECT_EQ(o.GetTransform().LocalPosition(), Vector3(7, 7, 3)); // not laid out before it wakes
    scene.World().FinishBuild({&o});
    // The canvas corner is at (500, 1000) from its middle, and the offset (-50, -60) leads to
    // (450, 940).
    EXPECT_EQ(o.GetTransform().LocalPosition(), Vector3(450, 940, 3)); // z is the object's own
}

TEST(UiRectLayout, ACopyOfAMovedElementKeepsWhereItWasMovedTo)
{
    UiTestScene scene;
    UiRect& panel = scene.AddBox("panel", {500, 500}, {300, 300});
    UiRect& badge = scene.AddRect("badge", {1, 1}, {1, 1}, {1, 1}, {40, 40}, {0, 0}, &panel.Object());
    // Moving the transform alone must count as a change of anchored position, here to (-10, -20).
    // That is the value the copy has to carry.
    badge.GetTransform().SetLocalPosition(badge.GetTransform().LocalPosition() + Vector3(-10, -20, 0));

    // Copied into another parent, it keeps its anchored position there.
    UiRect& other = scene.AddBox("other", {0, 0}, {100, 100});
    SceneObject& copy = scene.World().Instantiate(badge.Object(), &other.GetTransform());
    UiRect* copied = copy.GetComponent<UiRect>();
    ASSERT_NE(copied, nullptr);
    ExpectNear(copied->AnchoredPosition(), {-10, -20}, "anchored position of the copy");
    // The other parent's top-right corner is (100, 100). The offset puts the pivot at (90, 80),
    // and the 40-unit size puts the bottom-left at (50, 40).
    ExpectNear(copied->ScreenRect(), {50, 40, 40, 40}, "at the other parent's corner");
}

struct ScaleCase
{
    Vector2Int screen;
    float match;
    float scale;
    // With this set, 740 x 780 uses the width ratio 740 / 1080, about 0.685. Blending would give
    // about 0.53 and a canvas some 1400 units wide, beyond the reference's 1080.
    bool neverWider = false;
};

TEST(CanvasScaling, FitsTheReferenceSizeToEachScreen)
{
    const ScaleCase cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, 0.0f, 0.5f},
        {{1080, 2340}, 0.0f, 1.0f},
        {{1080, 2340}, 1.0f, 2340.0f / 1920.0f},
        {{1080, 2340}, 0.5f, std::sqrt(2340.0f / 1920.0f)},
        {{1440, 2560}, 0.0f, 1440.0f / 1080.0f},
        {{1920, 1080}, 0.0f, 1920.0f / 1080.0f},
        {{1920, 1080}, 1.0f, 1080.0f / 1920.0f},
        {{1920, 1080}, 0.5f, 1.0f},
        // Never wider than the reference: an upright screen broader than its shape fits the width...
        {{740, 780}, 0.5f, 740.0f / 1080.0f, true},
        // ...a narrower one blends as before, as does one on its side or square, and the reference's own
        // shape is the same either way.
        {{1080, 2340}, 0.5f, std::sqrt(2340.0f / 1920.0f), true},
        {{1920, 1080}, 0.5f, 1.0f, true},
        {{1000, 1000}, 0.5f, std::sqrt(1000.0f / 1080.0f * 1000.0f / 1920.0f), true},
        {{540, 960}, 0.5f, 0.5f, true},
    };
    for (const auto& c : cases)
    {
        // The rows have no names, so the trace is built from their inputs to identify a failing
        // one.
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match
                                          << (c.neverWider ? " never wider" : ""));
        UiTestScene scene(c.screen);
        scene.canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
        scene.canvas->SetReferenceResolution({1080, 1920});
        scene.canvas->SetMatchWidthOrHeight(c.match);
        scene.canvas->SetNeverWiderThanReference(c.neverWider);
        EXPECT_NEAR(scene.canvas->ScaleFactor(), c.scale, 1e-4f);

        const Vector2 pixels{float(c.screen.x), float(c.screen.y)};
        UiRect& full = scene.AddRect("full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        ExpectNear(full.ScreenRect(), {0, 0, pixels.x, pixels.y}, "a stretched rect covers the screen");
        // The rect's own size is in canvas units, so a scale of 0.5 on a 540-pixel-wide screen
        // gives 1080 units.
        ExpectNear(full.GetRect().Size(), pixels / c.scale, "in canvas units");
        UiRect& button = scene.AddRect("button", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 100}, {0, 50});
        // The pivot is at the bottom centre, so the left edge lies half the scaled width, 150
        // units times the scale, left of the middle.
        ExpectNear(button.ScreenRect(),
                   {pixels.x / 2 - 150 * c.scale, 50 * c.scale, 300 * c.scale, 100 * c.scale},
                   "a fixed-size button scales with the canvas");
    }
}

// At half scale the margin of 20 units is 10 pixels and the size of 100 is 50 pixels, so x is 540
// - 10 - 50 = 480 and y is 1170 - 10 - 50 = 1110.
TEST(CanvasScaling, FollowsTheScreenWhenItChangesAndKeepsAnchoredPositions)
{
    UiTestScene scene({1080, 1920});
    scene.canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    UiRect& corner = scene.AddRect("corner", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-20, -20});
    scene.Tick();
    ExpectNear(corner.ScreenRect(), {960, 1800, 100, 100}, "before");

    scene.input.SetScreen({540, 1170}, Rect(0, 0, 540, 1170));
    // The new screen size is checked after a frame has run with it.
    scene.Tick();
    EXPECT_FLOAT_EQ(scene.canvas->ScaleFactor(), 0.5f);
    ExpectNear(corner.ScreenRect(), {480, 1110, 50, 50}, "after: pinned to the new corner, half the size");
    ExpectNear(corner.AnchoredPosition(), {-20, -20}, "anchored position kept");
}

// With no input system added to the engine, the canvas falls back to 540 x 960, half of 1080 x
// 1920 on both axes, hence the factor 0.5. UiTestScene is not used because it always adds an
// input.
TEST(CanvasScaling, WithoutAnInputServiceTheDefaultScreenIsUsed)
{
    RegisterUiTypes();
    Engine engine;
    SceneObject& o = engine.GetWorld().CreateObject("Canvas");
    Canvas& canvas = o.AddComponent<Canvas>();
    EXPECT_EQ(canvas.FittedScreen(), Vector2Int(540, 960));
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    ASSERT_NE(o.GetComponent<UiRect>(), nullptr); // a canvas always has its rect
    ExpectNear(o.GetComponent<UiRect>()->ScreenRect(), {0, 0, 540, 960}, "canvas rect");
}
} // namespace
