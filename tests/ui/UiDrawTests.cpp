// What drawers get: every element's screen rect and effective colour, in draw order, with group alpha
// multiplied down the tree.
#include "tests/ui/UiTestScene.h"

#include "platform/ui/TextLabel.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using ui_test::UiTestScene;

namespace
{
// Builds small element trees in a headless scene, has the UI system flatten them into draw items,
// and compares the list with values worked out by hand. The helpers attach groups and images to
// boxes and turn the items into short strings, so one matcher can check which elements are drawn
// and in what order. Items describe the tree as it stood when they were collected, so a test that
// changes an element collects again before it reads the result.
std::vector<std::string> Names(const std::vector<UiDrawItem>& items)
{
    // One object can give two items: Panel carries an image and a label, so it yields "Panel" and
    // then "Panel:text".
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.object->Name() + (item.text ? ":text" : ""));
    return out;
}

UiGroup& AddGroup(SceneObject& o, float alpha)
{
    UiGroup& g = o.AddComponent<UiGroup>();
    g.SetAlpha(alpha);
    return g;
}

UiImage& AddImage(SceneObject& o, Color color = Color::White())
{
    UiImage& image = o.AddComponent<UiImage>();
    image.SetColor(color);
    return image;
}

// Five nested boxes, each with an image of alpha 0.8, separate the cases: A has a group, B has
// none, C multiplies with A, D cuts itself off from above, and E's group is disabled.
TEST(UiDrawList, GroupAlphaMultipliesThroughNesting)
{
    UiTestScene scene;
    UiRect& a = scene.AddBox("A", {0, 0}, {500, 500});
    UiRect& b = scene.AddBox("B", {0, 0}, {100, 100}, &a.Object());
    UiRect& c = scene.AddBox("C", {0, 0}, {50, 50}, &b.Object());
    UiRect& d = scene.AddBox("D", {0, 0}, {20, 20}, &c.Object());
    UiRect& e = scene.AddBox("E", {0, 0}, {10, 10}, &d.Object());
    AddGroup(a.Object(), 0.5f);
    AddGroup(c.Object(), 0.5f);
    UiGroup& resets = AddGroup(d.Object(), 0.9f);
    resets.SetIgnoreParentGroups(true);
    UiGroup& off = AddGroup(e.Object(), 0.0f);
    off.SetEnabled(false); // a disabled group counts for nothing
    for (UiRect* r : {&a, &b, &c, &d, &e})
        AddImage(r->Object(), Color(1, 1, 1, 0.8f));

    struct Expect
    {
        const char* name;
        float alpha;
    };
    // A is 0.5 * 0.8 = 0.4 and B inherits it; C is 0.5 * 0.5 * 0.8 = 0.2; D drops both halves, so
    // 0.9 * 0.8 = 0.72; E would be 0 if its group counted, but keeps D's 0.72.
    const Expect expected[] = {{"A", 0.4f}, {"B", 0.4f}, {"C", 0.2f}, {"D", 0.72f}, {"E", 0.72f}};
    std::vector<UiDrawItem> items;
    scene.ui.CollectDrawItems(items);
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(items[i].object->Name(), expected[i].name);
        EXPECT_NEAR(items[i].color.a, expected[i].alpha, 1e-6f) << expected[i].name;
        // The group state leaves out the image's own alpha, so it is multiplied by 0.8 to meet the
        // same expected value.
        EXPECT_NEAR(UiGroup::StateOf(*items[i].object).alpha * 0.8f, expected[i].alpha, 1e-6f)
            << expected[i].name;
    }
}

TEST(UiDrawList, ComesInTreeOrderWithCanvasesBySortOrder)
{
    UiTestScene scene;
    UiRect& back = scene.AddBox("Back", {0, 0}, {1000, 2000});
    AddImage(back.Object());
    UiRect& panel = scene.AddBox("Panel", {100, 100}, {300, 300});
    AddImage(panel.Object());
    TextLabel& title = panel.Object().AddComponent<TextLabel>();
    title.SetText("Level 3");
    title.SetColor(Color(1, 0, 0, 1));
    UiRect& icon = scene.AddBox("Icon", {10, 10}, {50, 50}, &panel.Object());
    AddImage(icon.Object()).SetSpriteName("star");
    UiRect& hidden = scene.AddBox("Hidden", {0, 0}, {10, 10});
    AddImage(hidden.Object());
    hidden.Object().SetActive(false);
    UiRect& disabled = scene.AddBox("Disabled", {0, 0}, {10, 10});
    AddImage(disabled.Object()).SetEnabled(false);

    // A second canvas with a higher sort order draws over the first, whatever their creation order.
    SceneObject& topObject = scene.World().CreateObject("TopCanvas");
    Canvas& top = topObject.AddComponent<Canvas>();
    top.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    top.SetSortOrder(5);
    UiRect& popup = scene.AddBox("Popup", {0, 0}, {10, 10}, &topObject);
    AddImage(popup.Object());
    scene.canvas->SetSortOrder(1);

    // A world-space label is drawn in the scene, not on the canvas.
    SceneObject& floating = scene.World().CreateObject("Floating");
    floating.GetTransform().SetPosition({1, 2, 3});
    TextLabel& world = floating.AddComponent<TextLabel>();
    world.SetWorldSpace(true);
    world.SetText("+5");

    std::vector<UiDrawItem> items;
    scene.ui.CollectDrawItems(items);
    // Within an object the image comes before the text, and a parent before its child, so the icon
    // lies over the panel's title.
    EXPECT_THAT(Names(items), ::testing::ElementsAre("Back", "Panel", "Panel:text", "Icon", "Popup"));
    const UiDrawItem& text = items[2];
    ASSERT_NE(text.text, nullptr);
    EXPECT_EQ(text.text->Text(), "Level 3");
    EXPECT_EQ(text.color, Color(1, 0, 0, 1));
    EXPECT_EQ(text.screenRect, Rect(100, 100, 300, 300));
    // The icon's corner counts from the panel's: 100 + 10 = 110 on both axes.
    EXPECT_EQ(items[3].screenRect, Rect(110, 110, 50, 50));
    EXPECT_EQ(items[3].image->SpriteName(), "star");

    std::vector<UiWorldLabel> labels;
    scene.ui.CollectWorldLabels(labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].label, &world);
    EXPECT_EQ(labels[0].position, Vector3(1, 2, 3));
    world.SetEnabled(false);
    // The same vector is passed again, so it ends up empty only if the call clears the earlier
    // label.
    scene.ui.CollectWorldLabels(labels);
    EXPECT_TRUE(labels.empty());
}

TEST(UiDrawList, ScaledAndRotatedElementsReportTheirPlacedCorners)
{
    UiTestScene scene;
    UiRect& r = scene.AddRect("r", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
    AddImage(r.Object());
    r.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    std::vector<UiDrawItem> items;
    scene.ui.CollectDrawItems(items);
    ASSERT_EQ(items.size(), 1u);
    // The centre stays at (500, 1000) and 200 x 100 units shrink to 100 x 50 pixels, so the corner
    // is at (500 - 50, 1000 - 25).
    EXPECT_EQ(items[0].screenRect, Rect(450, 975, 100, 50));
    EXPECT_FLOAT_EQ(items[0].unitsToPixels, 0.5f);

    r.GetTransform().SetLocalScale({1, 1, 1});
    r.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // Scale is back to 1, so the quarter turn alone swaps the sides: 100 wide and 200 tall around
    // (500, 1000), from (450, 900). The tolerance allows for rounding in the rotation.
    scene.ui.CollectDrawItems(items);
    EXPECT_NEAR(items[0].screenRect.x, 450, 1e-3f);
    EXPECT_NEAR(items[0].screenRect.y, 900, 1e-3f);
    EXPECT_NEAR(items[0].screenRect.width, 100, 1e-3f);
    EXPECT_NEAR(items[0].screenRect.height, 200, 1e-3f);
}
} // namespace
