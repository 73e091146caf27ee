// The hider group controller over real frames: collection, fan-out with empty callbacks, counting child
// completions (whoever causes them), instant operations, inactive objects and objects it cannot drive.
#include "tests/utilities/HiderScene.h"

#include "core/utilities/UIHiderAlpha.h"
#include "core/utilities/UIHiderScale.h"
#include "core/utilities/UIHidersController.h"

#include "platform/log/Log.h"
#include "platform/object/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Tandrel::Core::Utilities;
using hider_test::g_Notes;
using hider_test::HiderScene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Loads hider groups from a scene, drives UIHidersController through it frame by frame, and
// compares the exact order of what happens. Completion events such as "trio.Hided" and the
// callbacks made by NoteCallback land in one shared list, g_Notes, so a single ElementsAre checks
// both who finished and when. The list only grows, so a test with several phases clears it between
// them. Durations are counted in kSixteenth frames, and a check just before and just after a
// boundary pins the frame of completion.
std::function<void()> NoteCallback(std::string text)
{
    // Captures the text by value, because the callback may run many frames after the caller's
    // string is gone.
    return [text] { g_Notes.push_back(text); };
}

// Frames of 1/16 s keep the children's progress exact: a 0.25 s child takes 4 frames, a 0.5 s child 8.
constexpr float kSixteenth = 1.0f / 16;

// GoogleTest builds a new fixture for each test, so each one starts from a freshly loaded scene.
class GroupTest : public ::testing::Test
{
protected:
    UIHidersController& Group(const std::string& name) { return scene.Get<UIHidersController>(name); }

    HiderScene scene{"Groups.json"};
};

TEST_F(GroupTest, AGroupWithNothingEnabledToDriveCompletesInsideTheCall)
{
    for (const char* name : {"Empty", "OnlyDisabled"})
    {
        SCOPED_TRACE(name);
        g_Notes.clear();
        // Wrapping the name in std::string makes == compare the text; two const char* would be
        // compared as addresses.
        const std::string label = name == std::string("Empty") ? "empty" : "onlyDisabled";
        // No Tick anywhere in this test, so the notes can only come from inside Show and Hide
        // themselves.
        Group(name).Show(NoteCallback("show cb"));
        Group(name).Hide(NoteCallback("hide cb"));
        EXPECT_THAT(g_Notes, ElementsAre(label + ".Showed", "show cb", label + ".Hided", "hide cb"));
    }
    EXPECT_TRUE(scene.Get<UIHiderAlpha>("OnlyDisabled").IsTotallyHidden())
        << "a disabled child is not driven";
}

TEST_F(GroupTest, ChildrenAlreadyThereCompleteFirstThenTheGroupThenItsCallbackAllInsideTheCall)
{
    scene.Tick();
    Group("Trio").Hide(NoteCallback("cb"));
    // Marks the moment Hide returned: entries before it were made inside the call, and a late
    // completion would land after it.
    g_Notes.push_back("returned");
    EXPECT_THAT(g_Notes,
                ElementsAre("trio.a.Hided", "trio.b.Hided", "trio.c.Hided", "trio.Hided", "cb", "returned"))
        << "children in the order the object lists them, the controller itself skipped";
}

TEST_F(GroupTest, CompletesOnTheFrameTheSlowerChildCompletes)
{
    scene.Tick();
    Group("Pair").Show(NoteCallback("cb"));
    // Four frames are 0.25 s, the fast child's whole length. Three more make 0.4375 s, still short
    // of the slow child's 0.5 s, and the eighth reaches it.
    scene.Tick(4, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Showed"));
    scene.Tick(3, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Showed"));
    scene.Tick(1, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Showed", "pair.slow.Showed", "pair.Showed", "cb"));

    g_Notes.clear();
    // Another 1.25 s of frames, to catch a second report that comes late.
    scene.Tick(20, kSixteenth);
    EXPECT_THAT(g_Notes, IsEmpty()) << "the group reports once";
}

TEST_F(GroupTest, ADisabledChildIsNotDrivenButItsCompletionStillCountsForAPendingShow)
{
    scene.Tick();
    auto& off = scene.Get<UIHiderScale>("Mixed");
    auto& on = scene.Get<UIHiderAlpha>("Mixed");
    Group("Mixed").Show(NoteCallback("cb"));
    // Two frames are 0.125 s: the enabled child has left its hidden state but has not finished.
    scene.Tick(2, kSixteenth);
    EXPECT_TRUE(off.IsTotallyHidden()) << "its state does not change";
    EXPECT_FALSE(on.IsTotallyHidden());

    // Another caller shows the disabled child: one completion was awaited, and this is one.
    off.ShowInstantly();
    EXPECT_THAT(g_Notes, ElementsAre("mixed.off.Showed", "mixed.Showed", "cb"));
    // With the two earlier frames this makes 0.5 s. The enabled child finishes, and neither the
    // group's event nor its callback comes a second time.
    scene.Tick(6, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("mixed.off.Showed", "mixed.Showed", "cb", "mixed.on.Showed"))
        << "the enabled child's own completion later finds nothing awaited";
}

TEST_F(GroupTest, InstantOperationsFireEveryChildThenTheGroupAndCallNoCallback)
{
    scene.Tick();
    Group("Trio").Show(NoteCallback("discarded"));
    // One frame leaves the first Show pending, so ShowInstantly has a stored callback to drop;
    // "discarded" must never appear in the notes.
    scene.Tick();
    Group("Trio").ShowInstantly();
    EXPECT_THAT(g_Notes, ElementsAre("trio.a.Showed", "trio.b.Showed", "trio.c.Showed", "trio.Showed"));

    g_Notes.clear();
    Group("Trio").HideInstantly();
    scene.Tick(30);
    EXPECT_THAT(g_Notes, ElementsAre("trio.a.Hided", "trio.b.Hided", "trio.c.Hided", "trio.Hided"));
}

TEST_F(GroupTest, ASecondRequestReplacesTheFirstsCallbackAndAnInstantOneDropsIt)
{
    scene.Tick();
    Group("Pair").Show(NoteCallback("first"));
    scene.Tick(2, kSixteenth);
    Group("Pair").Show(NoteCallback("second"));
    // Eight frames cover the slow child's full 0.5 s counted from the second request, so the test
    // does not depend on whether that request restarts the children.
    scene.Tick(8, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Showed", "pair.slow.Showed", "pair.Showed", "second"));

    g_Notes.clear();
    Group("Pair").Hide(NoteCallback("hide cb"));
    // Stops the hide at 0.125 s, before either child is done, so that its callback is still
    // waiting when the instant hide arrives.
    scene.Tick(2, kSixteenth);
    Group("Pair").HideInstantly();
    scene.Tick(20, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Hided", "pair.slow.Hided", "pair.Hided"))
        << "an instant hide calls no callback, now or later";

    // The next hide after that completes with its own callback only.
    g_Notes.clear();
    // Puts both children back at the shown end, so the next hide has a full transition to run. The
    // notes this makes are cleared before the part under test.
    Group("Pair").ShowInstantly();
    g_Notes.clear();
    Group("Pair").Hide(NoteCallback("next"));
    scene.Tick(8, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Hided", "pair.slow.Hided", "pair.Hided", "next"));
}

TEST_F(GroupTest, ChildrenAreDrivenWithAnEmptyCallbackThatReplacesTheirOwn)
{
    scene.Tick();
    // This is the fast child. The group's Show hands it an empty callback in place of this one, so
    // the text must be missing below even though the child completes.
    scene.Get<UIHiderAlpha>("Pair").Show(NoteCallback("child's own cb"));
    Group("Pair").Show();
    scene.Tick(8, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Showed", "pair.slow.Showed", "pair.Showed"));
}

// One call and the direction it must take; the two setters read their flag in opposite senses, so
// each is tried with both values.
struct SwitchCase
{
    const char* name;
    std::function<void(UIHidersController&)> call;
    bool hidden; // the direction it must take, as Hide() or Show()
};

TEST_F(GroupTest, SetHiddenAndSetShownTakeTheDirectionTheySay)
{
    const SwitchCase cases[] = {
        {"SetHidden(true)", [](UIHidersController& g) { g.SetHidden(true); }, true},
        {"SetHidden(false)", [](UIHidersController& g) { g.SetHidden(false); }, false},
        {"SetShown(true)", [](UIHidersController& g) { g.SetShown(true); }, false},
        {"SetShown(false)", [](UIHidersController& g) { g.SetShown(false); }, true},
    };
    scene.Tick();
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Start from the opposite end so that the call has a transition to run.
        c.hidden ? Group("Pair").ShowInstantly() : Group("Pair").HideInstantly();
        // The instant call above notes its own completions, which would otherwise stand in front
        // of the ones checked here.
        g_Notes.clear();
        c.call(Group("Pair"));
        scene.Tick(8, kSixteenth);
        const char* dir = c.hidden ? "Hided" : "Showed";
        EXPECT_THAT(g_Notes, ElementsAre(std::string("pair.fast.") + dir, std::string("pair.slow.") + dir,
                                         std::string("pair.") + dir));
    }
}

TEST_F(GroupTest, BeforeItsObjectIsFirstActiveTheGroupIsEmptyAndCompletesAtOnce)
{
    UIHidersController& dormant = Group("Dormant");
    EXPECT_FALSE(dormant.IsInitialized());
    // The controller has collected no children yet, so this takes the same path as an empty group
    // and the child adds no note.
    dormant.Show(NoteCallback("cb"));
    EXPECT_THAT(g_Notes, ElementsAre("dormant.Showed", "cb"));

    g_Notes.clear();
    // Activation initializes the controller at once, with no Tick between. The same Show now has a
    // child to wait for and needs its four frames.
    scene.Find("Dormant").SetActive(true);
    EXPECT_TRUE(dormant.IsInitialized());
    dormant.Show(NoteCallback("cb"));
    scene.Tick(4, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("dormant.a.Showed", "dormant.Showed", "cb"));
}

TEST_F(GroupTest, WhileTheObjectIsInactiveARequestWaitsForItToComeBack)
{
    scene.Tick();
    scene.Find("Pair").SetActive(false);
    Group("Pair").Show(NoteCallback("cb"));
    // 1.25 s of frames, well over the 0.5 s the slow child needs, pass without progress while the
    // object is inactive.
    scene.Tick(20, kSixteenth);
    EXPECT_THAT(g_Notes, IsEmpty());
    scene.Find("Pair").SetActive(true);
    scene.Tick(8, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Showed", "pair.slow.Showed", "pair.Showed", "cb"));
}

TEST_F(GroupTest, ASecondControllerOnTheObjectIsReportedAndNotDriven)
{
    // The capture must exist before the scene is built, since the errors are logged while it
    // loads.
    platform::LogCapture log;
    HiderScene twins("Twins.json");
    ASSERT_EQ(log.Messages(platform::LogLevel::Error).size(), 2u) << "each controller reports the other";
    auto controllers = twins.Find("Twins").GetComponents<UIHidersController>();
    ASSERT_EQ(controllers.size(), 2u);
    twins.Tick();
    g_Notes.clear();
    // Only one child is awaited and the second controller adds no note; a controller that drove
    // the other would bring in further events.
    controllers[0]->Show(NoteCallback("cb"));
    twins.Tick(4, kSixteenth);
    EXPECT_THAT(g_Notes, ElementsAre("twins.a.Showed", "twins.first.Showed", "cb"));
}

TEST_F(GroupTest, AChildOutlivingItsControllerCompletesSafely)
{
    scene.Tick();
    // The reference is taken first and stays valid, since only the controller component is
    // destroyed, not the object or its hiders.
    auto& child = scene.Get<UIHiderAlpha>("Pair");
    scene.World().DestroyImmediate(Group("Pair"));
    scene.Tick();
    child.Show(NoteCallback("cb"));
    scene.Tick(4, kSixteenth);
    // The child still reports its own event and callback, but no "pair.Showed" follows, as nothing
    // is left to count the completion.
    EXPECT_THAT(g_Notes, ElementsAre("pair.fast.Showed", "cb"));
}
} // namespace
