// The hiders' laws at chosen values away from their defaults (where swapped bounds, a dropped exponent or a
// mixed-up axis would show), inside a scaled parent that moves, and a group that drives only the hiders on
// its own object.
#include "tests/support/Near.h"
#include "tests/utilities/HiderScene.h"

#include "core/utilities/UIHiderAlpha.h"
#include "core/utilities/UIHiderScale.h"
#include "core/utilities/UIHiderTranslation.h"
#include "core/utilities/UIHidersController.h"

#include "platform/object/Transform.h"
#include "platform/ui/UiGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Tandrel::Core::Utilities;
using fusebolt_test::Near;
using hider_test::g_Notes;
using hider_test::HiderScene;
using platform::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// The smooth step's ease, written out: t * t * (3 - 2t).
float Ease(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

class HiderValueTest : public ::testing::Test
{
protected:
    void SetUp() override { scene.Tick(); }

    HiderScene scene{"Values.json"};
};

struct FadeCase
{
    const char* name;
    const char* object;
    bool showing;  // from the opposite end
    float seconds; // one frame
    float hidden, shown, power;
    float shownShare; // how far towards shown the progress is after the frame
};

TEST_F(HiderValueTest, AlphaEasesBetweenItsOwnOpacitiesAndRaisesToItsOwnPower)
{
    const FadeCase cases[] = {
        {"showing, early", "Fade", true, 0.3f, 0.2f, 0.9f, 2.0f, 0.3f},
        {"showing, late", "Fade", true, 0.8f, 0.2f, 0.9f, 2.0f, 0.8f},
        // A hide factor of 2 makes the hide last 2 s: half a second hides a quarter.
        {"hiding at half speed", "Fade", false, 0.5f, 0.2f, 0.9f, 2.0f, 0.75f},
        {"no exponent, showing", "Linear", true, 0.3f, 0.1f, 0.7f, 1.0f, 0.3f},
        {"no exponent, hiding", "Linear", false, 0.7f, 0.1f, 0.7f, 1.0f, 0.3f},
    };
    for (const FadeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& hider = scene.Get<UIHiderAlpha>(c.object);
        auto& group = scene.Get<platform::UiGroup>(c.object);
        c.showing ? hider.HideInstantly() : hider.ShowInstantly();
        EXPECT_NEAR(group.Alpha(), std::pow(c.showing ? c.hidden : c.shown, c.power), 1e-5f)
            << "the end it starts at";
        c.showing ? hider.Show({}) : hider.Hide({});
        scene.Tick(1, c.seconds);
        float eased = c.hidden + (c.shown - c.hidden) * Ease(c.shownShare);
        EXPECT_NEAR(group.Alpha(), std::pow(eased, c.power), 1e-4f);
        EXPECT_EQ(group.Interactable(), c.showing) << "input follows the target";
        scene.Tick(120);
        EXPECT_NEAR(group.Alpha(), std::pow(c.showing ? c.shown : c.hidden, c.power), 1e-5f)
            << "the end it reaches";
    }
}

TEST_F(HiderValueTest, ScaleEasesEachAxisBetweenItsOwnScalesAndBouncesByItsOwnFactor)
{
    auto& hider = scene.Get<UIHiderScale>("Grow");
    platform::Transform& pose = scene.Find("Grow").GetTransform();
    const Vector3 min{0.5f, 0.25f, 1.0f}, max{2.0f, 3.0f, 1.5f};
    EXPECT_TRUE(Near(pose.LocalScale(), min)) << "starts hidden at its own smallest scale";

    // A fifth of the way in: before the bounce starts.
    hider.Show({});
    scene.Tick(1, 0.2f);
    EXPECT_TRUE(Near(pose.LocalScale(), min + (max - min) * Ease(0.2f), 1e-4f));
    // Five eighths of the way in the bounce peaks at 1 + its factor.
    scene.Tick(1, 0.425f);
    EXPECT_TRUE(Near(pose.LocalScale(), (min + (max - min) * Ease(0.625f)) * 1.1f, 1e-4f));
    scene.Tick(60);
    EXPECT_TRUE(Near(pose.LocalScale(), max)) << "settles exactly at its own largest scale";

    // A hide factor of a half hides twice as fast, with no bounce.
    hider.Hide({});
    scene.Tick(1, 0.25f);
    EXPECT_TRUE(Near(pose.LocalScale(), min + (max - min) * Ease(0.5f), 1e-4f));
    scene.Tick(1, 0.25f);
    EXPECT_TRUE(hider.IsTotallyHidden()) << "half a second hides it all";
    EXPECT_TRUE(Near(pose.LocalScale(), min));
    EXPECT_TRUE(Near(scene.Find("Holder").GetTransform().LocalScale(), Vector3{2, 2, 1}))
        << "the parent is left alone";
}

TEST_F(HiderValueTest, TranslationSlidesByItsOwnShiftInItsParentsFrameWhileTheParentMoves)
{
    auto& hider = scene.Get<UIHiderTranslation>("Slide");
    platform::Transform& pose = scene.Find("Slide").GetTransform();
    platform::Transform& parent = scene.Find("Holder").GetTransform();
    const Vector3 shift{-40, 30, 0};
    const Vector3 shown = pose.LocalPosition() - shift; // captured before the first frame, then hidden
    EXPECT_TRUE(Near(pose.LocalPosition(), Vector3{30, 40, 0} + shift)) << "hidden place, local units";

    hider.Show({});
    parent.SetLocalPosition(parent.LocalPosition() + Vector3{500, -200, 0});
    scene.Tick(1, 0.625f);
    // Five eighths in: the ease, less the full bounce of half a shift, away from the hidden side.
    Vector3 expected = shown + shift * (1.0f - Ease(0.625f)) - shift * 0.5f;
    EXPECT_TRUE(Near(pose.LocalPosition(), expected, 1e-3f));
    EXPECT_TRUE(Near(pose.Position(), parent.Position() + expected * 2.0f, 1e-2f))
        << "the slide moves with its scaled parent";
    scene.Tick(60);
    EXPECT_TRUE(Near(pose.LocalPosition(), shown, 1e-4f));

    hider.Hide({});
    scene.Tick(1, 0.5f);
    EXPECT_TRUE(Near(pose.LocalPosition(), shown + shift * (1.0f - Ease(0.5f)), 1e-3f))
        << "no bounce on the way out";
}

TEST_F(HiderValueTest, AGroupDrivesTheHidersOnItsOwnObjectOnlyNotThoseOfItsChildren)
{
    // Switched on with its child already there and active: the child's hiders are in reach, and still left
    // out.
    scene.Find("Group").SetActive(true);
    scene.Tick();
    auto& group = scene.Get<UIHidersController>("Group");
    auto& inner = scene.Get<UIHiderAlpha>("Inner");
    group.Hide([] { g_Notes.push_back("cb"); });
    scene.Tick(3, 1.0f / 16);
    EXPECT_THAT(g_Notes, IsEmpty());
    scene.Tick(1, 1.0f / 16);
    EXPECT_THAT(g_Notes, ElementsAre("group.Hided", "cb"))
        << "its own quarter-second hider is all it waits for";
    EXPECT_TRUE(inner.IsTotallyShown()) << "the child object's hider was not driven";

    // The child's own completions do not count for the group either.
    g_Notes.clear();
    group.Show({});
    inner.Hide({});
    scene.Tick(16, 1.0f / 16);
    EXPECT_THAT(g_Notes, ElementsAre("inner.Hided"));
}
} // namespace
