// Clip events on real engine ticks: each fires once when its time is passed, however long the frames, on
// every component beside the controller that registered the method, and handlers may destroy or change
// things.
#include "tests/animation/AnimationTestScene.h"

#include "platform/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace platform;
using fusebolt_test::AnimationScene;
using ::testing::HasSubstr;

namespace
{
// "Beat 0", "Beat 1"... as "0 1 ...", from the journal lines of one receiver.
std::string Beats(const std::vector<std::string>& lines)
{
    std::ostringstream out;
    for (const auto& line : lines)
    {
        // Lines without a beat are passed over, so other methods that reach the same journal do
        // not disturb the result.
        auto at = line.find("Beat ");
        if (at == std::string::npos)
            continue;
        // The write position is 0 until something has been written, so the first number gets no
        // space in front of it.
        if (out.tellp() > 0)
            out << ' ';
        // Skips the five characters of "Beat ", so "log: Beat 3" adds "3" whatever the receiver is
        // called.
        out << line.substr(at + 5);
    }
    return out.str();
}

// One frame length to play the clip with. The frame count includes the first frame, which is
// checked on its own.
struct OnceCase
{
    float frameSeconds;
    int frames;
    const char* firstFrame; // events of the first frame
};

TEST(AnimationEventTest, EachEventFiresOnceWhenItsTimeIsPassed)
{
    // Beats: a 1 s clip with events at 0, 0.1, 0.2, 0.5, 0.9 and 1.
    const OnceCase cases[] = {{1.0f / 60.0f, 70, "0"}, {0.1f, 12, "0 1"}, {0.25f, 6, "0 1 2"}};
    // Each case runs past the clip's end, about 1.17, 1.2 and 1.5 s, so the event at 1 s is passed
    // too. With 0.25 s frames the first one goes over 0, 0.1 and 0.2 together, and must fire all
    // three in order.
    for (const auto& c : cases)
    {
        AnimationScene scene;
        SceneObject& o = scene.Object("Drum");
        scene.Animate(o, "Beats");
        scene.Log(o, "log");
        scene.Tick(1, c.frameSeconds);
        EXPECT_EQ(Beats(scene.TakeJournal()), c.firstFrame) << "frames of " << c.frameSeconds << " s";
        scene.Tick(c.frames - 1, c.frameSeconds);
        std::string rest = Beats(scene.TakeJournal());
        // The joined text has to match exactly, so an event that is lost, doubled or out of order
        // at the seam between the frames fails as well.
        EXPECT_EQ(std::string(c.firstFrame) + " " + rest, "0 1 2 3 4 5")
            << "frames of " << c.frameSeconds << " s";
    }
}

// A state to play, how to step it, and the beats expected over the whole run.
struct LoopCase
{
    const char* state;
    float frameSeconds;
    int frames;
    const char* beats;
};

TEST(AnimationEventTest, LoopingClipsFireTheirEventsOncePerCycleAcrossTheWrap)
{
    // LoopBeats: a 0.5 s loop with events at 0, 0.2 and 0.45; FastLoop plays it at speed 4.
    const LoopCase cases[] = {
        {"Loop", 0.125f, 8, "0 1 2 0 1 2"},    // lands exactly on each cycle's end
        {"Loop", 0.1875f, 6, "0 1 2 0 1 2 0"}, // wraps in the middle of frames
        {"FastLoop", 0.25f, 1, "0 1 2 0 1 2"}, // two whole cycles in one frame
        {"FastLoop", 0.25f, 2, "0 1 2 0 1 2 0 1 2 0 1 2"},
    };
    // Eight frames of 0.125 s are 1 s, two cycles; landing on the end does not yet fire the next
    // cycle's start event. Six of 0.1875 s are 1.125 s, so a third cycle has begun and adds a last
    // 0. At speed 4 one 0.25 s frame covers 1 s of clip time, again two cycles.
    for (const auto& c : cases)
    {
        AnimationScene scene;
        SceneObject& o = scene.Object("Drum");
        // Played before the first tick, so the state that the controller would otherwise start in
        // fires nothing into the journal.
        scene.Animate(o, "Beats").Play(c.state);
        scene.Log(o, "log");
        scene.Tick(c.frames, c.frameSeconds);
        EXPECT_EQ(Beats(scene.TakeJournal()), c.beats)
            << c.state << ", " << c.frames << " frames of " << c.frameSeconds;
    }
}

TEST(AnimationEventTest, StartEventFiresOnceEvenWhileTimeStandsStill)
{
    AnimationScene scene;
    SceneObject& o = scene.Object("Drum");
    scene.Animate(o, "Beats");
    scene.Log(o, "log");
    // With a scale of 0 the clip time stays at 0 on each tick. The event at 0 must still fire on
    // the first tick, and not again on the two after it.
    scene.engine.GetTime().SetTimeScale(0.0f);
    scene.Tick(3);
    EXPECT_EQ(Beats(scene.TakeJournal()), "0");
    scene.engine.GetTime().SetTimeScale(1.0f);
    // Three default frames are about 0.05 s, short of the next event at 0.1 s, so the journal
    // stays empty unless the start event fires a second time.
    scene.Tick(3);
    EXPECT_EQ(Beats(scene.TakeJournal()), "");
}

TEST(AnimationEventTest, EventCallsTheMethodOnEveryComponentBesideTheControllerThatHasIt)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    SceneObject& arm = scene.Object("Arm", &rig);
    scene.Object("Hand", &arm);
    scene.Animate(rig, "Mover");
    scene.Log(rig, "a");
    rig.AddComponent<fusebolt_test::Bystander>();
    rig.AddComponent<fusebolt_test::MarkCounter>();
    // Disabled on purpose: a disabled receiver is still called, in its place in component order.
    scene.Log(rig, "b").SetEnabled(false);
    // Sits on a child that leads to the animated hand. Being part of the animated rig is not
    // enough; the call stays on the controller's own object.
    scene.Log(arm, "child");
    scene.Tick();
    EXPECT_EQ(scene.TakeJournal(),
              (std::vector<std::string>{"a: Mark start", "counter: Mark start #1", "b: Mark start"}))
        << "in component order, disabled ones too, never on other objects";
}

TEST(AnimationEventTest, ControllersAdvanceInTheOrderTheyWereCreated)
{
    AnimationScene scene;
    SceneObject& first = scene.Object("First");
    SceneObject& second = scene.Object("Second");
    // Attached in the opposite order to the objects' creation, so the journal can tell the two
    // orders apart. It also shows that one controller fires all its events of the frame before the
    // next one starts.
    scene.Animate(second, "Beats");
    scene.Log(second, "second");
    scene.Animate(first, "Beats");
    scene.Log(first, "first");
    scene.Tick(1, 0.1f);
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"second: Beat 0", "second: Beat 1",
                                                             "first: Beat 0", "first: Beat 1"}));
}

// Has a Beat, but one that takes text where the clip passes a number.
class WrongBeat : public Component
{
public:
    // Registered under the name that the clip calls, so the method is found and just its argument
    // type is wrong.
    template <class B> static void Reflect(B& t) { t.Method("Beat", &WrongBeat::Beat); }
    // Leaves a line if a call gets through after all; the test ends by checking that the journal
    // is empty.
    void Beat(std::string) { fusebolt_test::EventJournal().push_back("wrong beat"); }
};

TEST(AnimationEventTest, MissingMethodsAndUnfitArgumentsAreSaidOncePerClip)
{
    AnimationScene scene;
    TypeRegistry::Global().Register<WrongBeat>("WrongBeat");
    SceneObject& plain = scene.Object("Drum");
    // This object has no component with a Beat, the other one has a Beat with the wrong argument,
    // so each brings out a different message for the same clip.
    scene.Animate(plain, "Beats").Play("Loop");
    plain.AddComponent<fusebolt_test::Bystander>();
    SceneObject& wrong = scene.Object("Wrong");
    scene.Animate(wrong, "Beats").Play("Loop");
    wrong.AddComponent<WrongBeat>();
    LogCapture log;
    // That is 5 s of a 0.5 s loop. Thirty events pass on each object, yet two lines in all may be
    // logged.
    scene.Tick(40, 0.125f); // ten cycles of three events each
    auto lines = log.Messages(LogLevel::Debug);
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0],
                HasSubstr("\"Beat\" of clip \"LoopBeats\" found no component with that method on \"Drum\""));
    EXPECT_THAT(lines[1],
                HasSubstr("\"Beat\" of clip \"LoopBeats\": its argument does not fit WrongBeat.Beat"));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    EXPECT_TRUE(scene.TakeJournal().empty());
}

TEST(AnimationEventTest, HandlerThatDestroysItsObjectEndsTheEventsQuietly)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    scene.Object("Hand", &scene.Object("Arm", &rig));
    scene.Animate(rig, "Mover");
    rig.AddComponent<fusebolt_test::Wrecker>();
    // Added after the Wrecker, so it comes later in component order and must get nothing once the
    // object is gone.
    scene.Log(rig, "after");
    // Reads as false once the object is destroyed. The plain reference above must not be used
    // after the tick, so this is how the test asks.
    Ref<SceneObject> alive(rig);
    scene.Tick();
    EXPECT_FALSE(alive);
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"wrecker: Mark start"}));
    // Runs long enough to pass the clip's remaining marks, which must not fire for an object that
    // no longer exists.
    scene.Tick(60);
    EXPECT_TRUE(scene.TakeJournal().empty());
    // Destroying the object has to take its controller out of the system as well, or later frames
    // would step a dead one.
    EXPECT_EQ(scene.system.ControllerCount(), 0);
}

TEST(AnimationEventTest, ReceiverDestroyedByAnEarlierOneIsSkipped)
{
    AnimationScene scene;
    SceneObject& rig = scene.Object("Rig");
    scene.Object("Hand", &scene.Object("Arm", &rig));
    scene.Animate(rig, "Mover");
    scene.Log(rig, "a");
    auto& wrecker = rig.AddComponent<fusebolt_test::Wrecker>();
    wrecker.wholeObject = false;
    // The victim is added after the Wrecker, so it is destroyed while the same event is still
    // going through the receivers, just before its own turn.
    wrecker.victim = &scene.Log(rig, "b");
    // At 1/60 s a frame, 31 frames are about 0.517 s, just past the mark at 0.5 s. The second mark
    // shows that the remaining receivers keep working and that the Wrecker copes with its victim
    // being gone.
    scene.Tick(31);
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"a: Mark start", "wrecker: Mark start",
                                                             "a: Mark half", "wrecker: Mark half"}));
}

// Removes its object at the end of the frame, as a floating label does when its animation ends.
class Despawner : public Component
{
public:
    template <class B> static void Reflect(B& t) { t.Method("Mark", &Despawner::Mark); }
    void Mark(std::string what)
    {
        fusebolt_test::EventJournal().push_back("despawner: Mark " + what);
        // The removal waits for the end of the frame, so receivers after this one still get the
        // event, unlike with the Wrecker, where they do not.
        GetWorld().Destroy(Object());
    }
};

TEST(AnimationEventTest, HandlerMayDestroyTheObjectAtTheEndOfTheFrame)
{
    AnimationScene scene;
    TypeRegistry::Global().Register<Despawner>("Despawner");
    SceneObject& label = scene.Object("Label");
    scene.Object("Hand", &scene.Object("Arm", &label));
    scene.Animate(label, "Mover");
    label.AddComponent<Despawner>();
    scene.Log(label, "after");
    Ref<SceneObject> alive(label);
    scene.Tick();
    EXPECT_FALSE(alive);
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"despawner: Mark start", "after: Mark start"}))
        << "the object lasts until the end of the frame, so every receiver of the event is called";
}

TEST(AnimationEventTest, HandlerSettingAParameterEndsTheThrowItStarted)
{
    // As the game's receiver does: ThrowTNT clears "throwDinomyte", so the throw plays once and running
    // resumes.
    AnimationScene scene;
    SceneObject& runner = scene.Object("Runner");
    scene.Object("Body", &runner);
    AnimationController& c = scene.Animate(runner, "Runner");
    runner.AddComponent<fusebolt_test::ThrowEnder>();
    scene.Log(runner, "log");
    // Both parameters are on before the first frame, yet that frame ends in Run and the next one
    // in Throw: each frame takes one of these two steps.
    c.SetBool("Start", true);
    c.SetBool("throwDinomyte", true);
    scene.Tick(1, 0.125f);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Run");
    scene.Tick(1, 0.125f);
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Throw");
    // The throw lasts 0.5 s and its first frame is already played, so three frames finish it and
    // six remain for running. If the handler had not cleared the parameter, Run would go straight
    // back to Throw.
    scene.Tick(9, 0.125f); // the rest of the throw, then 0.75 s of running
    EXPECT_EQ(c.GetCurrentStateInfo().name, "Run");
    EXPECT_FALSE(c.GetBool("throwDinomyte"));
    // ThrowEnder was added before the log, so its line comes first for ThrowTNT. GetTNT appears
    // once, which shows that the throw was played a single time.
    EXPECT_EQ(scene.TakeJournal(), (std::vector<std::string>{"log: GetTNT", "ender: ThrowTNT",
                                                             "log: ThrowTNT", "log: Step", "log: Step"}));
}
} // namespace
