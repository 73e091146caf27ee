// The concrete hiders over real frames: timing, the visual laws, completion order (events, then the
// callback, whose slot is cleared after it), the callback rules, input cut-off and the idle step.
#include "tests/support/Near.h"
#include "tests/utilities/HiderScene.h"

#include "core/utilities/UIHiderAlpha.h"
#include "core/utilities/UIHiderScale.h"
#include "core/utilities/UIHiderTranslation.h"

#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace Tandrel::Core::Utilities;
using hider_test::g_Notes;
using hider_test::HiderScene;
using platform::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// The returned closure owns its copy of the text, so it can run many frames after the call that
// passed it. It appends to the same g_Notes list that the scene's events write to, which is what
// lets a test check events and callbacks as one ordered list.
std::function<void()> NoteCallback(std::string text)
{
    return [text] { g_Notes.push_back(text); };
}

using fusebolt_test::Near;

// Each test gets a fresh fixture, and so its own scene. The alpha hider and its group are bound
// once here because most of the timing and callback tests use them; other hiders are looked up by
// object name where they are needed.
class HiderTest : public ::testing::Test
{
protected:
    // Ticks 1/60 s frames until the hider is at rest; returns the frames that took (-1 past `limit`).
    template <class H> int RunToRest(const H& hider, int limit = 600)
    {
        // The tick comes before the check, so a hider that is already at rest returns 1, not 0.
        // The default limit of 600 frames is 10 s.
        for (int frame = 1; frame <= limit; ++frame)
        {
            scene.Tick();
            if (hider.IsTotallyHidden() || hider.IsTotallyShown())
                return frame;
        }
        return -1;
    }

    // Must stay declared before the two references below: members are initialised in declaration
    // order, and both are looked up in this scene.
    HiderScene scene{"Hiders.json"};
    UIHiderAlpha& alpha = scene.Get<UIHiderAlpha>("Alpha");
    platform::UiGroup& alphaGroup = scene.Get<platform::UiGroup>("Alpha");
};

TEST_F(HiderTest, AlphaShowsAndHidesInATenthsOfSecondsOfRealTimeAlsoWhileTheGameIsPaused)
{
    ASSERT_TRUE(scene.loaded);
    scene.Tick();
    EXPECT_EQ(alphaGroup.Alpha(), 0.0f) << "starts hidden";
    EXPECT_FALSE(alphaGroup.Interactable());
    // Game time stands still from here on, so any progress below can only come from real time.
    scene.engine.GetTime().SetTimeScale(0.0f);

    alpha.Show(NoteCallback("cb"));
    // HidingProgress runs from 1 (hidden) to 0 (shown). 9 frames are 0.15 s, half of the 0.3 s
    // show, so it stands at 0.5; the easing maps 0.5 to 0.5, and 0.5^4 = 0.0625.
    scene.Tick(9);
    EXPECT_NEAR(alpha.HidingProgress(), 0.5f, 1e-5f);
    EXPECT_NEAR(alphaGroup.Alpha(), 0.0625f, 1e-5f) << "0.5 eased, to the power of 4";
    scene.Tick(8);
    EXPECT_THAT(g_Notes, IsEmpty()) << "17 frames are short of 0.3 s";
    // 17 frames are 0.283 s and 19 are 0.317 s. The nominal end, frame 18, is stepped over without
    // a check, because rounding in the sum of 1/60 s steps may put the completion on either side
    // of it.
    scene.Tick(2);
    EXPECT_THAT(g_Notes, ElementsAre("alpha.Showed", "cb"));
    EXPECT_EQ(alphaGroup.Alpha(), 1.0f);
    EXPECT_TRUE(alphaGroup.Interactable());
    EXPECT_TRUE(alphaGroup.BlocksRaycasts());

    g_Notes.clear();
    alpha.Hide(NoteCallback("cb"));
    scene.Tick(17);
    EXPECT_THAT(g_Notes, IsEmpty());
    scene.Tick(2);
    EXPECT_THAT(g_Notes, ElementsAre("alpha.Hided", "cb"));
    EXPECT_EQ(alphaGroup.Alpha(), 0.0f);
}

TEST_F(HiderTest, HideKoefStretchesTheHideAndScaledHidersFollowGameTime)
{
    // Frames of 1/16 s keep the progress exact: showing takes 4 of them, hiding with a factor of 2 takes 8.
    auto& slowHide = scene.Get<UIHiderAlpha>("SlowHide");
    // Hidden without a show before it, so this object starts out shown. A step of 1/16 is exact in
    // binary and adds up without rounding, which allows a check on the very frame of completion
    // instead of a window around it.
    slowHide.Hide(NoteCallback("cb"));
    scene.Tick(7, 1.0f / 16);
    EXPECT_THAT(g_Notes, IsEmpty());
    scene.Tick(1, 1.0f / 16);
    EXPECT_THAT(g_Notes, ElementsAre("slowHide.Hided", "cb"));

    g_Notes.clear();
    auto& scaled = scene.Get<UIHiderAlpha>("ScaledTime");
    // Each 1/16 s frame now advances game time by 1/32 s, so the 0.25 s show needs 8 frames
    // instead of 4.
    scene.engine.GetTime().SetTimeScale(0.5f);
    scaled.Show({});
    scene.Tick(7, 1.0f / 16);
    EXPECT_THAT(g_Notes, IsEmpty()) << "half speed: 8 frames";
    scene.Tick(1, 1.0f / 16);
    EXPECT_THAT(g_Notes, ElementsAre("scaledTime.Showed"));
}

struct LawCase
{
    const char* name;
    bool showing;
    float seconds; // one frame of this length, from the opposite end, with a show time of 1 s
    float factor;  // expected share of the shown scale (scale hider) or of the way (translation hider)
    float bounce;  // the translation hider's overshoot, in shifts

    friend std::ostream& operator<<(std::ostream& out, const LawCase& c) { return out << c.name; }
};

const LawCase kLawCases[] = {
    {"a quarter in, before the bounce starts", true, 0.25f, 0.15625f, 0.0f},
    {"halfway in, with 20/27 of the bounce", true, 0.5f, 0.5f, 20.0f / 27.0f},
    {"five eighths in, at the bounce's peak", true, 0.625f, 0.68359375f, 1.0f},
    {"all the way in, settled", true, 1.0f, 1.0f, 0.0f},
    {"halfway out, no bounce", false, 0.5f, 0.5f, 0.0f},
};

// HiderTest already derives from ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class HiderLawTest : public HiderTest, public ::testing::WithParamInterface<LawCase>
{
};

TEST_P(HiderLawTest, ScaleHiderEasesEachAxisAndBouncesOnlyOnTheWayIn)
{
    const LawCase& c = GetParam();
    SCOPED_TRACE(c.name);
    auto& hider = scene.Get<UIHiderScale>("Scale");
    platform::Transform& transform = scene.Find("Scale").GetTransform();
    scene.Tick();
    // The first frame has left the hider hidden. The hide case has to begin at the other end, so
    // it is put there without spending any frame time.
    if (!c.showing)
        hider.ShowInstantly();
    EXPECT_TRUE(Near(transform.LocalScale(), c.showing ? Vector3{0, 0, 0} : Vector3{2, 3, 1}));

    c.showing ? hider.Show({}) : hider.Hide({});
    scene.Tick(1, c.seconds);
    // The bounce multiplies the eased scale by up to 1.4. Halfway in: 0.5 * (1 + 0.4 * 20/27) =
    // 0.648, so the x axis, shown at 2, stands at 1.296.
    const float bounce = 1.0f + 0.4f * c.bounce;
    EXPECT_TRUE(Near(transform.LocalScale(), Vector3{2, 3, 1} * (c.factor * bounce)));
}

TEST_P(HiderLawTest, TranslationHiderSlidesFromItsLaidOutPlaceAndOvershootsAwayFromTheHiddenSide)
{
    const LawCase& c = GetParam();
    SCOPED_TRACE(c.name);
    auto& hider = scene.Get<UIHiderTranslation>("Slide");
    platform::Transform& transform = scene.Find("Slide").GetTransform();
    // Has to be read before the tick below, which moves the object to its hidden place.
    const Vector3 shown = transform.LocalPosition(); // as laid out by the scene, before the first frame
    const Vector3 shift{0, 100, 0};
    scene.Tick();
    EXPECT_TRUE(Near(transform.LocalPosition(), shown + shift)) << "starts at the hidden place";
    if (!c.showing)
        hider.ShowInstantly();

    c.showing ? hider.Show({}) : hider.Hide({});
    scene.Tick(1, c.seconds);
    // The first term is what is left of the way from the hidden place, the second pushes past it
    // in the opposite direction. Halfway in, y is 100 * 0.5 - 20 * 20/27 = 35.2 above the shown
    // place; at the bounce's peak it is 31.6 - 20 = 11.6 above it.
    const Vector3 expected = shown + shift * (1.0f - c.factor) - shift * (0.2f * c.bounce);
    EXPECT_TRUE(Near(transform.LocalPosition(), expected, 1e-3f));
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so the index is
// used. The case's sentence still shows up in a failure through operator<< and SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Laws, HiderLawTest, ::testing::ValuesIn(kLawCases),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(HiderTest, ScaleHiderOvershootsToAboutElevenTenthsAndSettlesExactly)
{
    auto& hider = scene.Get<UIHiderScale>("Scale");
    platform::Transform& transform = scene.Find("Scale").GetTransform();
    scene.Tick();
    hider.Show({});
    float peak = 0.0f;
    while (!hider.IsTotallyShown())
    {
        // Steps of 1 ms sample the curve finely enough to catch its top. That top comes after the
        // bounce's own peak: at 0.625 s the product is only 0.684 * 1.4 = 0.957, and it reaches
        // about 1.097 near 0.77 s, while the easing still rises and the bounce already falls.
        scene.Tick(1, 0.001f);
        peak = std::max(peak, transform.LocalScale().x / 2.0f);
    }
    EXPECT_NEAR(peak, 1.0967f, 1e-3f);
    // Compared exactly, not with Near: no remainder of the bounce or of rounding may stay in the
    // resting scale.
    EXPECT_EQ(transform.LocalScale(), (Vector3{2, 3, 1}));
}

TEST_F(HiderTest, CompletionFiresTheEventThenTheCallbackWithARecordSelectingTheHider)
{
    platform::SceneObject* selected = nullptr;
    // Added at run time, so it is expected after the note of the listener the scene brings along.
    // It captures locals by reference, so the shows that reach it have to complete within this
    // test's body.
    alpha.ShowedEvent.AddListener(
        [&](platform::BaseEventData* data)
        {
            selected = data->SelectedObject();
            g_Notes.push_back("run-time listener");
        });
    scene.Tick();
    alpha.Show(NoteCallback("cb"));
    RunToRest(alpha);
    EXPECT_THAT(g_Notes, ElementsAre("alpha.Showed", "run-time listener", "cb"));
    EXPECT_EQ(selected, &scene.Find("Alpha"));
    EXPECT_EQ(platform::EventSystem::Current(scene.World())->SelectedObject(), &scene.Find("Alpha"));

    g_Notes.clear();
    alpha.HideInstantly();
    // No callback is passed this time, so a "cb" among the notes could only be left over from the
    // first show.
    alpha.Show({});
    RunToRest(alpha);
    EXPECT_THAT(g_Notes, ElementsAre("alpha.Hided", "alpha.Showed", "run-time listener"))
        << "the callback's slot was cleared after its call";
}

TEST_F(HiderTest, CompletesWithoutAnEventSystemToo)
{
    // Removed at once and before the first frame, so the whole transition runs without an event
    // system. The event and the callback still have to come, in the usual order.
    scene.World().DestroyImmediate(scene.Find("EventSystem"));
    scene.Tick();
    alpha.Show(NoteCallback("cb"));
    RunToRest(alpha);
    EXPECT_THAT(g_Notes, ElementsAre("alpha.Showed", "cb"));
}

// Each script starts on a hidden alpha hider after its first frame and ends at rest.
struct CallbackCase
{
    const char* name;
    // Gets the alpha hider and its scene, and ticks the scene itself where frames are needed.
    std::function<void(UIHiderAlpha&, HiderScene&)> script;
    std::vector<std::string> notes;
};

// One second of 1/60 s frames: long enough for any of the alpha hider's transitions to end.
void Run(HiderScene& scene)
{
    scene.Tick(60);
}

// The list is built on the first call and lives until the program ends, so references into it stay
// valid. Tests pick their case by position, so the order here decides which number a case runs
// under.
const std::vector<CallbackCase>& CallbackCases()
{
    static const std::vector<CallbackCase> cases = {
        {"a show on a shown hider completes inside the call",
         [](UIHiderAlpha& h, HiderScene&)
         {
             // No frame is ticked in this case: the event and "cb" have to land between "shown"
             // and "returned", inside the second call.
             h.ShowInstantly();
             g_Notes.push_back("shown");
             h.Show(NoteCallback("cb"));
             g_Notes.push_back("returned");
         },
         {"alpha.Showed", "shown", "alpha.Showed", "cb", "returned"}},
        {"a second show replaces the first one's callback",
         [](UIHiderAlpha& h, HiderScene& s)
         {
             // The two requests make one transition: the event fires once, and "cb1" is not called
             // at all.
             h.Show(NoteCallback("cb1"));
             h.Show(NoteCallback("cb2"));
             Run(s);
         },
         {"alpha.Showed", "cb2"}},
        {"a hide's callback waits through a show and is called by a later hide without a callback",
         [](UIHiderAlpha& h, HiderScene& s)
         {
             h.ShowInstantly();
             h.Hide(NoteCallback("hide cb"));
             // One frame is 1/18 of the 0.3 s hide, so the show below turns it round before it
             // completes. "hide cb" is therefore stored but not yet called.
             s.Tick();
             h.Show({});
             Run(s);
             // Carries no callback of its own, so "hide cb" after this completion proves the
             // stored one survived the show in between.
             h.SetHidden(true, false);
             Run(s);
         },
         {"alpha.Showed", "alpha.Showed", "alpha.Hided", "hide cb"}},
        {"a later hide replaces the waiting callback",
         [](UIHiderAlpha& h, HiderScene& s)
         {
             h.ShowInstantly();
             h.Hide(NoteCallback("hide cb"));
             s.Tick();
             h.Show({});
             Run(s);
             h.Hide(NoteCallback("x"));
             Run(s);
         },
         {"alpha.Showed", "alpha.Showed", "alpha.Hided", "x"}},
        {"an instant hide discards the waiting callback",
         [](UIHiderAlpha& h, HiderScene& s)
         {
             h.ShowInstantly();
             h.Hide(NoteCallback("hide cb"));
             s.Tick();
             h.Show({});
             Run(s);
             // Fires the event inside the call but not the stored callback. The frames after it
             // show that the callback does not come late either.
             h.HideInstantly();
             Run(s);
         },
         {"alpha.Showed", "alpha.Showed", "alpha.Hided"}},
        {"an instant show discards a pending show callback but still fires",
         [](UIHiderAlpha& h, HiderScene& s)
         {
             h.Show(NoteCallback("cb"));
             s.Tick();
             // Completes the show that is under way: one "alpha.Showed", no "cb", and nothing more
             // from the frames that follow.
             h.ShowInstantly();
             Run(s);
         },
         {"alpha.Showed"}},
        {"a show callback that starts another show keeps the new callback pending",
         [](UIHiderAlpha& h, HiderScene& s)
         {
             // The callback stores a new one while it is itself being called. Emptying the slot
             // without a check after the call would wipe out "cb2"; the expected notes rule that
             // out.
             h.Show(
                 [&h]
                 {
                     g_Notes.push_back("cb1");
                     h.HideInstantly();
                     h.Show(NoteCallback("cb2"));
                 });
             Run(s);
         },
         {"alpha.Showed", "cb1", "alpha.Hided", "alpha.Showed", "cb2"}},
        {"the current target does nothing, even with a reset",
         [](UIHiderAlpha& h, HiderScene& s)
         {
             // The hider is already hidden, so the request matches its current target. The reset
             // flag must not force a jump and a second hide, so no notes are expected.
             h.SetHidden(true, true);
             Run(s);
         },
         {}},
    };
    return cases;
}

class CallbackRuleTest : public HiderTest, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(CallbackRuleTest, FollowsTheCallbackRules)
{
    const CallbackCase& c = CallbackCases()[GetParam()];
    SCOPED_TRACE(c.name);
    scene.Tick();
    c.script(alpha, scene);
    // The whole list is compared, so a missing, extra or misplaced note fails the case.
    EXPECT_EQ(g_Notes, c.notes);
    EXPECT_TRUE(alpha.IsTotallyHidden() || alpha.IsTotallyShown()) << "ends at rest";
}

// The end of the range is exclusive: 0 to 7 for the eight cases above. A case added to the list
// runs only if this bound grows with it.
INSTANTIATE_TEST_SUITE_P(Rules, CallbackRuleTest, ::testing::Range<size_t>(0, 8),
                         [](const auto& p) { return "Case" + std::to_string(p.param); });

TEST_F(HiderTest, SetHiddenWithAResetJumpsToTheOppositeEndAndRunsAFullTransition)
{
    scene.Tick();
    alpha.Show({});
    scene.Tick(6);
    // 6 frames have brought the show a third of the way, to a progress of about 0.67. The reset
    // drops that, jumps to 0 (fully shown) and hides from there.
    alpha.SetHidden(true, true);
    EXPECT_EQ(alpha.HidingProgress(), 0.0f);
    EXPECT_EQ(alphaGroup.Alpha(), 1.0f) << "the jump shows it fully at once";
    // Input is already off although the alpha is still 1: a hide that has begun takes none.
    EXPECT_FALSE(alphaGroup.Interactable());
    scene.Tick();
    EXPECT_GT(alpha.HidingProgress(), 0.0f);
    EXPECT_THAT(g_Notes, IsEmpty()) << "the jump is no completion";
    // A whole hide is 18 frames, one of which was spent above; 16 leaves a frame for rounding.
    // Going on from the old progress of 0.67 would need only about 6.
    EXPECT_GE(RunToRest(alpha), 16) << "a whole hide from fully shown";
    EXPECT_THAT(g_Notes, ElementsAre("alpha.Hided"));
}

TEST_F(HiderTest, ADirectionChangeContinuesFromTheCurrentProgress)
{
    auto& hider = scene.Get<UIHiderScale>("Scale");
    scene.Tick();
    hider.Show({});
    scene.Tick(1, 0.25f);
    EXPECT_EQ(hider.HidingProgress(), 0.75f);
    // The hide goes on from 0.75, so two steps of 0.125 finish it. Had it restarted from fully
    // shown, the next check would read 0.125 instead of 0.875.
    hider.Hide(NoteCallback("cb"));
    scene.Tick(1, 0.125f);
    EXPECT_EQ(hider.HidingProgress(), 0.875f);
    scene.Tick(1, 0.125f);
    EXPECT_THAT(g_Notes, ElementsAre("scale.Hided", "cb"));
}

TEST_F(HiderTest, DisablingFreezesTheTransitionAndEnablingResumesIt)
{
    scene.Tick();
    alpha.Show({});
    scene.Tick(3);
    const float frozen = alpha.HidingProgress();
    alpha.SetEnabled(false);
    // A full second, over three times the show time, so a transition that still ran would have
    // completed and left a note.
    scene.Tick(60);
    EXPECT_EQ(alpha.HidingProgress(), frozen);
    EXPECT_THAT(g_Notes, IsEmpty());
    alpha.SetEnabled(true);
    RunToRest(alpha);
    EXPECT_THAT(g_Notes, ElementsAre("alpha.Showed"));
}

struct InstantCase
{
    // Serves as the object's name in the scene and as the test's name, so it may hold only letters
    // and digits.
    const char* object;
    const char* completion; // the note its completion writes
    bool hiding;

    friend std::ostream& operator<<(std::ostream& out, const InstantCase& c) { return out << c.object; }
};

class InstantSpeedTest : public HiderTest, public ::testing::WithParamInterface<InstantCase>
{
};

TEST_P(InstantSpeedTest, NoTimeCompletesOnTheFirstFrameWithATimeStep)
{
    const InstantCase& c = GetParam();
    auto& hider = scene.Get<UIHiderAlpha>(c.object);
    scene.Tick();
    c.hiding ? hider.Hide(NoteCallback("cb")) : hider.Show(NoteCallback("cb"));
    // With a time of zero, a progress step computed as step / time would be 0 / 0, which is not a
    // number. Such a value would fail the equality check below, since NaN equals nothing.
    scene.Tick(2, 0.0f);
    EXPECT_THAT(g_Notes, IsEmpty()) << "a frame without a time step moves nothing";
    EXPECT_EQ(hider.HidingProgress(), c.hiding ? 0.0f : 1.0f) << "and leaves a number";
    scene.Tick(1, 1e-6f);
    EXPECT_THAT(g_Notes, ElementsAre(c.completion, "cb"));
}

INSTANTIATE_TEST_SUITE_P(Speeds, InstantSpeedTest,
                         ::testing::Values(InstantCase{"InstantZero", "instantZero.Showed", false},
                                           InstantCase{"InstantNegative", "instantNegative.Showed", false},
                                           InstantCase{"InstantTiny", "instantTiny.Showed", false},
                                           InstantCase{"TinyKoef", "tinyKoef.Hided", true}),
                         [](const auto& p) { return std::string(p.param.object); });

TEST_F(HiderTest, AlphaHiderStopsTakingInputOnTheFirstFrameOfAHide)
{
    auto& panel = scene.Get<UIHiderAlpha>("Panel");
    scene.Tick();
    const platform::Vector2 button = scene.Get<platform::UiRect>("Panel").ScreenRect().Center();
    scene.Tap(button);
    // Proves that the tap position really hits the button, so the silence after the hide is not
    // just a miss.
    EXPECT_THAT(g_Notes, ElementsAre("panel.Click"));

    g_Notes.clear();
    panel.Hide({});
    scene.Tick();
    // One frame into the hide the alpha is still above 0.9, so it is not fading that stops the tap
    // below.
    EXPECT_GT(scene.Get<platform::UiGroup>("Panel").Alpha(), 0.9f) << "still almost fully visible";
    scene.Tap(button);
    EXPECT_THAT(g_Notes, IsEmpty());
}

TEST_F(HiderTest, AtRestTheFrameStepLeavesTheUiAlone)
{
    scene.Tick();
    // Alpha and Scale rest fully shown while Slide rests hidden, so both resting ends are covered.
    // The values set by hand below match neither end and would be overwritten by a hider that
    // wrote its state on every frame.
    alpha.ShowInstantly();
    scene.Get<UIHiderScale>("Scale").ShowInstantly();
    alphaGroup.SetAlpha(0.5f);
    alphaGroup.SetInteractable(false);
    platform::Transform& scale = scene.Find("Scale").GetTransform();
    platform::Transform& slide = scene.Find("Slide").GetTransform();
    scale.SetLocalScale({7, 7, 7});
    slide.SetLocalPosition({1, 2, 3});
    scene.Tick(5);
    EXPECT_EQ(alphaGroup.Alpha(), 0.5f);
    EXPECT_FALSE(alphaGroup.Interactable());
    EXPECT_EQ(scale.LocalScale(), (Vector3{7, 7, 7}));
    EXPECT_EQ(slide.LocalPosition(), (Vector3{1, 2, 3}));
}

TEST_F(HiderTest, TranslationHiderAskedBeforeItsFirstFrameCapturesItsPlaceFirst)
{
    // Nothing has ticked yet: both sliders are laid out where the scene put them.
    auto& shownSlider = scene.Get<UIHiderTranslation>("SlideShown");
    auto& hiddenSlider = scene.Get<UIHiderTranslation>("Slide");
    platform::Transform& shownTransform = scene.Find("SlideShown").GetTransform();
    platform::Transform& hiddenTransform = scene.Find("Slide").GetTransform();
    const Vector3 shownPlace = shownTransform.LocalPosition();
    const Vector3 hiddenPlace = hiddenTransform.LocalPosition();

    shownSlider.Hide(NoteCallback("hide cb"));
    // The reset jumps to the hidden place at once, so the laid-out place has to be captured before
    // that jump. Captured after it, the shifted position would count as the shown one and the
    // slider would end 100 units off.
    hiddenSlider.SetHidden(false, true);
    scene.Tick(16, 1.0f / 16);
    EXPECT_THAT(g_Notes, ElementsAre("slide.Showed", "slideShown.Hided", "hide cb"));
    EXPECT_TRUE(Near(shownTransform.LocalPosition(), shownPlace + Vector3{0, 100, 0}));
    EXPECT_TRUE(Near(hiddenTransform.LocalPosition(), hiddenPlace));
}
} // namespace
