// Clicks over real frames: a press and a release over the same button, topmost first, gated by groups.
#include "tests/ui/UiTestScene.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace platform;
using ui_test::UiTestScene;

namespace
{
// A full-screen button at the back, and buttons A and B side by side in a group, each with an image.
// A carries an icon child; a cover image lies over A, under a group of its own.
class ClickScene : public UiTestScene
{
public:
    // The order of creation is the stacking order: Below comes first and lies at the back, then
    // the group with A and B, and the cover group last, on top. Moving a line here changes which
    // box takes a press.
    ClickScene()
    {
        below = &AddButton("Below", {0, 0}, {1000, 2000});
        SceneObject& groupObject = AddBox("Group", {0, 0}, {1000, 1000}).Object();
        group = &groupObject.AddComponent<UiGroup>();
        a = &AddButton("A", {100, 100}, {200, 200}, &groupObject);
        icon = &AddBox("Icon", {50, 50}, {100, 100}, &a->Object()).Object();
        icon->AddComponent<UiImage>();
        b = &AddButton("B", {600, 100}, {200, 200}, &groupObject);
        SceneObject& coverGroupObject = AddBox("CoverGroup", {0, 0}, {1000, 1000}).Object();
        coverGroup = &coverGroupObject.AddComponent<UiGroup>();
        cover = &AddBox("Cover", {100, 100}, {200, 200}, &coverGroupObject).Object().AddComponent<UiImage>();
        // Starts disabled so that A is reachable by default. Cases that need something on top of A
        // enable it.
        cover->SetEnabled(false);
    }

    // The image is what a press hits, and the button reacts to it, so both are added. Clicks are
    // counted by name, so names must differ within a scene.
    UiButton& AddButton(const std::string& name, Vector2 corner, Vector2 size, SceneObject* parent = nullptr)
    {
        SceneObject& o = AddBox(name, corner, size, parent).Object();
        o.AddComponent<UiImage>();
        UiButton& button = o.AddComponent<UiButton>();
        // The name is captured by value because the reference parameter ends with this call, while
        // the listener lives on in the button.
        button.OnClick().AddListener([this, name] { ++clicks[name]; });
        return button;
    }

    // Indexing the map creates a missing entry with 0, so a button that was never clicked reads as
    // 0. It is also why this cannot be const.
    int Clicks(const std::string& name) { return clicks[name]; }

    static constexpr Vector2 kOnA{150, 150};
    static constexpr Vector2 kOnIcon{200, 200};
    // B spans 600 to 800 across and 100 to 300 down, as its group starts at the origin.
    static constexpr Vector2 kOnB{700, 200};
    // At 1500 this lies past both groups, which are 1000 high, but still within the 2000 of Below.
    // A press here therefore reaches the back button.
    static constexpr Vector2 kOnNothing{500, 1500};

    UiButton* below = nullptr;
    UiButton* a = nullptr;
    UiButton* b = nullptr;
    UiGroup* group = nullptr;
    UiGroup* coverGroup = nullptr;
    UiImage* cover = nullptr;
    SceneObject* icon = nullptr;
    std::map<std::string, int> clicks;
};

struct ClickCase
{
    const char* name;
    // Empty for cases that use the scene as built. The loop checks for that first, since calling
    // an empty std::function throws.
    std::function<void(ClickScene&)> setup;
    Vector2 press, release;
    // Expected clicks on each button after the release. The count for Below tells a press that was
    // swallowed (0) from one that was let through (1), which the count for A alone cannot show.
    int a, b, below;
};

TEST(UiClicks, APressAndAReleaseOverTheSameButtonClickItOnce)
{
    // The rows keep apart two settings that are easy to confuse. A group that is not interactable
    // still takes the press, so nothing clicks, while a group that does not block raycasts is
    // passed over and Below gets the click.
    const ClickCase cases[] = {
        {"press and release on A", {}, ClickScene::kOnA, ClickScene::kOnA, 1, 0, 0},
        {"press on A, release on B", {}, ClickScene::kOnA, ClickScene::kOnB, 0, 0, 0},
        {"press on A, release off it", {}, ClickScene::kOnA, ClickScene::kOnNothing, 0, 0, 0},
        {"press on B, release on A", {}, ClickScene::kOnB, ClickScene::kOnA, 0, 0, 0},
        {"a child image takes the press for its button", {}, ClickScene::kOnIcon, ClickScene::kOnA, 1, 0, 0},
        {"the back button takes what nothing above takes",
         {},
         ClickScene::kOnNothing,
         ClickScene::kOnNothing,
         0,
         0,
         1},
        {"a non-interactable group blocks the click in its subtree",
         [](ClickScene& s) { s.group->SetInteractable(false); }, ClickScene::kOnA, ClickScene::kOnA, 0, 0, 0},
        {"a group that does not block lets the press through to the button below",
         [](ClickScene& s) { s.group->SetBlocksRaycasts(false); }, ClickScene::kOnA, ClickScene::kOnA, 0, 0,
         1},
        {"a non-interactable button takes the press but does not click",
         [](ClickScene& s) { s.a->SetInteractable(false); }, ClickScene::kOnA, ClickScene::kOnA, 0, 0, 0},
        {"a disabled button's image still takes the press", [](ClickScene& s) { s.a->SetEnabled(false); },
         ClickScene::kOnA, ClickScene::kOnA, 0, 0, 0},
        {"an inactive button is not there", [](ClickScene& s) { s.a->Object().SetActive(false); },
         ClickScene::kOnA, ClickScene::kOnA, 0, 0, 1},
        {"an image drawn over A takes the press", [](ClickScene& s) { s.cover->SetEnabled(true); },
         ClickScene::kOnA, ClickScene::kOnA, 0, 0, 0},
        {"an image that is no raycast target does not",
         [](ClickScene& s)
         {
             s.cover->SetEnabled(true);
             s.cover->SetRaycastTarget(false);
         },
         ClickScene::kOnA, ClickScene::kOnA, 1, 0, 0},
        {"nor does one under a group that does not block",
         [](ClickScene& s)
         {
             s.cover->SetEnabled(true);
             s.coverGroup->SetBlocksRaycasts(false);
         },
         ClickScene::kOnA, ClickScene::kOnA, 1, 0, 0},
        {"a transparent group still blocks",
         [](ClickScene& s)
         {
             s.cover->SetEnabled(true);
             s.coverGroup->SetAlpha(0);
         },
         ClickScene::kOnA, ClickScene::kOnA, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so neither click counts nor changed group settings carry over.
        ClickScene scene;
        if (c.setup)
            c.setup(scene);
        scene.Down(c.press);
        scene.Tick();
        EXPECT_EQ(scene.Clicks("A"), 0) << "nothing clicks on the press";
        scene.Up(c.release);
        scene.Tick();
        EXPECT_EQ(scene.Clicks("A"), c.a);
        EXPECT_EQ(scene.Clicks("B"), c.b);
        EXPECT_EQ(scene.Clicks("Below"), c.below);
    }
}

TEST(UiClicks, ATapWithinOneFrameStillClicks)
{
    // Both events arrive before the first frame, yet the click is expected only after the second
    // one: 0 after one tick, 1 after two. The three further ticks make sure that it is not
    // repeated.
    ClickScene scene;
    scene.Down(ClickScene::kOnB);
    scene.Up(ClickScene::kOnB);
    scene.Tick();
    EXPECT_EQ(scene.Clicks("B"), 0);
    scene.Tick();
    EXPECT_EQ(scene.Clicks("B"), 1);
    scene.Tick(3);
    EXPECT_EQ(scene.Clicks("B"), 1);
}

TEST(UiClicks, DraggingOffAndBackBeforeTheReleaseStillClicks)
{
    ClickScene scene;
    scene.Down(ClickScene::kOnA);
    scene.Tick();
    // Only the place of the release counts, not the path to it. The pointer passes over B and
    // comes back to (160, 150), which is still inside A, so A clicks and B does not.
    scene.Move(ClickScene::kOnB);
    scene.Tick();
    scene.Move(ClickScene::kOnA + Vector2(10, 0));
    scene.Tick(2);
    scene.Up(ClickScene::kOnA + Vector2(10, 0));
    scene.Tick();
    EXPECT_EQ(scene.Clicks("A"), 1);
    EXPECT_EQ(scene.Clicks("B"), 0);
}

TEST(UiClicks, WhatChangesBetweenPressAndReleaseDecides)
{
    struct Case
    {
        const char* name;
        // Runs after the frame that handled the press and before the release is queued, so the
        // press itself always lands on an untouched button A.
        std::function<void(ClickScene&)> change;
        int clicks;
    };
    const Case cases[] = {
        {"nothing", [](ClickScene&) {}, 1},
        {"the group stops being interactable", [](ClickScene& s) { s.group->SetInteractable(false); }, 0},
        {"the button is destroyed", [](ClickScene& s) { s.World().DestroyImmediate(*s.a); }, 0},
        {"an image covers it", [](ClickScene& s) { s.cover->SetEnabled(true); }, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClickScene scene;
        scene.Down(ClickScene::kOnA);
        scene.Tick();
        c.change(scene);
        scene.Up(ClickScene::kOnA);
        scene.Tick();
        EXPECT_EQ(scene.Clicks("A"), c.clicks);
        // Below stays at 0 even where A can no longer click, because the press did not start on
        // it.
        EXPECT_EQ(scene.Clicks("Below"), 0);
    }
}

TEST(UiClicks, ACancelledTouchAndSecondFingersClickNothing)
{
    ClickScene scene;
    scene.Down(ClickScene::kOnA);
    scene.Tick();
    // A cancel ends the press without counting as a release, although the pointer is still over A.
    scene.Cancel(ClickScene::kOnA);
    scene.Tick();
    EXPECT_EQ(scene.Clicks("A"), 0);

    scene.Down(ClickScene::kOnNothing, 0);
    scene.Tick();
    scene.Down(ClickScene::kOnB, 1); // a second finger is not the primary pointer
    scene.Tick();
    scene.Up(ClickScene::kOnB, 1);
    scene.Tick();
    EXPECT_EQ(scene.Clicks("B"), 0);
    // The press of the first finger is still alive after the second one came and went, so its
    // release clicks Below.
    scene.Up(ClickScene::kOnNothing, 0);
    scene.Tick();
    EXPECT_EQ(scene.Clicks("Below"), 1);
}

TEST(UiClicks, TheTopmostCanvasTakesThePress)
{
    ClickScene scene;
    SceneObject& topObject = scene.World().CreateObject("Popup");
    Canvas& top = topObject.AddComponent<Canvas>();
    // Keeps the box in screen pixels, so that 400 by 400 from the corner covers kOnA at (150,
    // 150).
    top.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    top.SetSortOrder(2);
    UiButton& ok = scene.AddButton("OK", {0, 0}, {400, 400}, &topObject);
    scene.PressAndRelease(ClickScene::kOnA, ClickScene::kOnA);
    EXPECT_EQ(scene.Clicks("OK"), 1);
    EXPECT_EQ(scene.Clicks("A"), 0);
    // ButtonAt answers for a point without any press and has to agree with where the click went.
    EXPECT_EQ(scene.ui.ButtonAt(ClickScene::kOnA), &ok);

    // Moves the popup behind the scene's own canvas, so the same press now reaches A. This shows
    // that the order is read again after a change, not fixed at creation.
    top.SetSortOrder(-1);
    scene.PressAndRelease(ClickScene::kOnA, ClickScene::kOnA);
    EXPECT_EQ(scene.Clicks("A"), 1);
}

TEST(UiClicks, APressSelectsTheButtonInTheCurrentEventSystem)
{
    ClickScene scene;
    EventSystem& events = scene.World().CreateObject("EventSystem").AddComponent<EventSystem>();
    scene.Down(ClickScene::kOnB);
    scene.Tick();
    // Checked before the release: the selection is made by the press, not by the click.
    EXPECT_EQ(events.SelectedObject(), &scene.b->Object());
    scene.Up(ClickScene::kOnB);
    scene.Tick();
    // B is still selected from the first press. Pressing it again while its group is not
    // interactable clears the selection instead of leaving the old one in place.
    scene.group->SetInteractable(false);
    scene.PressAndRelease(ClickScene::kOnB, ClickScene::kOnB);
    EXPECT_EQ(events.SelectedObject(), nullptr);
}
} // namespace
