// Input scripts: reading them (with errors that name the line), writing them, and replaying a recorded run.
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;

namespace
{
// Parser cases hand text to InputScript::Parse and compare either the entries or the exact problem
// list; the text case goes Add, ToText, Parse and back to equal entries. The recording tests join
// the pieces: a live Engine runs with queued events while an InputRecorder watches Input, its
// script goes through text, and an InputScriptPlayer feeds it to a fresh Engine. In both runs an
// InputProbe in the world stores one Seen per Update, and the two lists must match frame by frame.
// Events are queued before the Tick that should show them, so loop index and script frame agree.
constexpr float kFrame = 1.0f / 60.0f;

TEST(InputScriptParse, ReadsEntriesCommentsAndBlankLines)
{
    // One text covers the layout a reader must accept: a comment line, an empty line, a trailing
    // comment, leading spaces, a tab, a CRLF ending and a last line with no newline. Seven lines
    // give five entries, as the first two hold no event.
    const std::string text = "# a tap\n"
                             "\n"
                             "frame 1 screen 1080 2340 safe 0 96 1080 2148\n"
                             "frame 12 down 0 270 480   # finger 0\n"
                             "  frame 13\tmove 0 300.5 -2\r\n"
                             "frame 13 cancel 2 1e2 0\n"
                             "frame 20 up 0 300 480";
    std::vector<std::string> problems;
    auto script = InputScript::Parse(text, "tap.txt", problems);
    ASSERT_TRUE(script) << ::testing::PrintToString(problems);
    const auto& e = script->Entries();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0], (ScriptedInput{1, ScriptedScreen{{1080, 2340}, Rect(0, 96, 1080, 2148)}}));
    EXPECT_EQ(e[1], (ScriptedInput{12, PointerEvent{PointerEvent::Kind::Down, 0, {270, 480}}}));
    EXPECT_EQ(e[2], (ScriptedInput{13, PointerEvent{PointerEvent::Kind::Move, 0, {300.5f, -2}}}));
    EXPECT_EQ(e[3], (ScriptedInput{13, PointerEvent{PointerEvent::Kind::Cancel, 2, {100, 0}}}));
    EXPECT_EQ(e[4], (ScriptedInput{20, PointerEvent{PointerEvent::Kind::Up, 0, {300, 480}}}));
    EXPECT_EQ(script->LastFrame(), 20);
}

// One malformed line and the message expected for it, without the file name and line number, which
// the test puts in front.
struct BadLine
{
    const char* line;
    const char* problem;
};

TEST(InputScriptParse, NamesTheLineAndWhatIsWrongWithIt)
{
    // Most rows break one part of an otherwise good line. 1e99 is written correctly but is beyond
    // a float's range, which ends near 3.4e38, so it counts as not finite; the 22-digit frame
    // number likewise overflows even a 64-bit integer and is reported as no whole number.
    const BadLine cases[] = {
        {"frame x down 0 1 2", "frame \"x\" is not a whole number"},
        {"frame 0 down 0 1 2", "frame 0 is before frame 1"},
        {"frame -3 down 0 1 2", "frame -3 is before frame 1"},
        {"frame 5 tap 0 1 2", "unknown event \"tap\" (expected down, move, up, cancel or screen)"},
        {"frame 5 down 0 1", "expected \"frame <number> down <finger id> <x> <y>\""},
        {"frame 5 up 0 1 2 3", "expected \"frame <number> up <finger id> <x> <y>\""},
        {"frame 5 move one 1 2", "finger id \"one\" is not a whole number"},
        {"frame 5 move 1 1,5 2", "x \"1,5\" is not a finite number"},
        {"frame 5 move 1 1 nan", "y \"nan\" is not a finite number"},
        {"frame 5 move 1 1 1e99", "y \"1e99\" is not a finite number"},
        {"frame 5 screen 0 960", "screen size \"0 960\" is not two whole numbers above 0"},
        {"frame 5 screen 540 960 safe 0 0 540",
         "expected \"frame <number> screen <width> <height>\" with optional "
         "\"safe <x> <y> <width> <height>\""},
        {"frame 5 screen 540 960 safe 0 0 x 960", "safe area value \"x\" is not a finite number"},
        {"down 0 1 2", "expected \"frame <number> <event> ...\", found \"down\""},
        {"frame 5", "expected \"frame <number> <event> ...\""},
        {"frame 9999999999999999999999 down 0 1 2", "frame \"9999999999999999999999\" is not a whole number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        auto script = InputScript::Parse(std::string("# header\nframe 1 down 0 1 1\n") + c.line + "\n",
                                         "in.txt", problems);
        EXPECT_FALSE(script);
        // ElementsAre wants exactly one problem. Frame 0 also lies before the frame 1 above it,
        // yet only the message about frame 1 as the lowest may appear, not a second one about
        // going backwards.
        EXPECT_THAT(problems, ElementsAre(std::string("in.txt:3: ") + c.problem));
    }
}

TEST(InputScriptParse, ReportsEveryBadLineAndFramesThatGoBackwards)
{
    std::vector<std::string> problems;
    auto script =
        InputScript::Parse("frame 4 down 0 1 1\nframe 3 up 0 1 1\nframe 4 up 0 1 1\nbogus\n", "s", problems);
    EXPECT_FALSE(script);
    EXPECT_THAT(problems, ElementsAre("s:2: frame 3 comes after frame 4; frames must not go backwards",
                                      "s:4: expected \"frame <number> <event> ...\", found \"bogus\""));
}

TEST(InputScriptParse, AMissingFileIsAProblemNotACrash)
{
    std::vector<std::string> problems;
    EXPECT_FALSE(InputScript::Load("no-such-dir/no-such-script.txt", problems));
    // ASSERT rather than EXPECT, since the next line indexes the list and must not run when it is
    // empty.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], ::testing::HasSubstr("cannot be opened"));
}

// A folder opens like a file and reads as nothing; taken for an empty script it would play no input at all.
TEST(InputScriptParse, AFolderIsNotAScript)
{
    std::vector<std::string> problems;
    EXPECT_FALSE(InputScript::Load(FUSEBOLT_CONTENT_DIR, problems));
    EXPECT_THAT(problems,
                ElementsAre(std::string(FUSEBOLT_CONTENT_DIR) + ": is a directory, not an input script"));
}

TEST(InputScriptParse, AHugeWordIsQuotedByItsStartOnly)
{
    // 1 << 20 is the 1048576 bytes named in the message. The quote stops after 40 characters, so
    // one damaged line cannot produce a message a megabyte long.
    const std::string huge(1 << 20, 'w');
    std::vector<std::string> problems;
    EXPECT_FALSE(InputScript::Parse("frame 5 " + huge + " 0 1 2\n", "in.txt", problems));
    EXPECT_THAT(problems, ElementsAre("in.txt:1: unknown event \"" + huge.substr(0, 40) +
                                      "...\" (1048576 bytes) (expected down, move, up, cancel or screen)"));
}

TEST(InputScriptText, WritesWhatItReadsBackBitForBit)
{
    // The values are chosen to lose digits in careless printing: 0.1f and a third have no exact
    // binary form, and 1e-7f and 3.4e38f lie far apart in size. The two screens in frame 1, one
    // with and one without a safe area, show that several entries may share a frame and that the
    // area is optional.
    InputScript script;
    ASSERT_TRUE(script.Add(1, ScriptedScreen{{1080, 1920}, std::nullopt}));
    ASSERT_TRUE(script.Add(1, ScriptedScreen{{1170, 2532}, Rect(0, 102.33334f, 1170, 2329.1f)}));
    ASSERT_TRUE(script.Add(2, PointerEvent{PointerEvent::Kind::Down, 0, {0.1f, 1.0f / 3.0f}}));
    ASSERT_TRUE(script.Add(2, PointerEvent{PointerEvent::Kind::Move, -1, {-0.0f, 123456.78f}}));
    ASSERT_TRUE(script.Add(7, PointerEvent{PointerEvent::Kind::Cancel, 12, {1e-7f, 3.4e38f}}));
    EXPECT_FALSE(script.Add(6, PointerEvent{})); // frames only go forwards
    EXPECT_FALSE(script.Add(0, PointerEvent{}));

    std::vector<std::string> problems;
    auto back = InputScript::Parse(script.ToText(), "round-trip", problems);
    ASSERT_TRUE(back) << ::testing::PrintToString(problems) << script.ToText();
    EXPECT_EQ(back->Entries(), script.Entries());
}

// What the game saw in each frame.
struct Seen
{
    std::vector<Touch> touches;
    PrimaryPointer pointer;
    Vector2Int screen;
    Rect safeArea;

    // Positions compare exactly, with no tolerance, because a replay must give the same floats as
    // the live run. The pointer is compared by the four fields named here; canceled is not among
    // them.
    bool operator==(const Seen& o) const
    {
        return touches == o.touches && pointer.wentDown == o.pointer.wentDown &&
               pointer.isDown == o.pointer.isDown && pointer.wentUp == o.pointer.wentUp &&
               pointer.position == o.pointer.position && screen == o.screen && safeArea == o.safeArea;
    }
};

Seen Observe(const Input& input)
{
    return {input.Touches(), input.Pointer(), input.ScreenSize(), input.SafeArea()};
}

// Writes down, in each Update, what the game reads from Input.
class InputProbe : public Component
{
public:
    // Must be set before the first Tick, since Update writes through it without a check, and the
    // vector must live as long as the engine ticks.
    std::vector<Seen>* seen = nullptr;
    void Update() override { seen->push_back(Observe(*GetWorld().FindService<Input>())); }
};

void AddProbe(Engine& engine, std::vector<Seen>& seen)
{
    engine.GetWorld().CreateObject("probe").AddComponent<InputProbe>().seen = &seen;
}

// A live run with overlapping fingers, taps inside one frame, a cancel and a screen change.
std::vector<Seen> LiveRun(Engine& engine, Input& input, int frames)
{
    // The probe keeps a pointer to this local list, so the caller must not tick the same engine
    // again once the run has returned.
    std::vector<Seen> seen;
    AddProbe(engine, seen);
    for (int f = 1; f <= frames; ++f)
    {
        // Finger 0 repeats a nine-frame cycle: down at remainder 1, moves at 2 to 5, up at 6, then
        // three frames off the screen. The x differs in each frame (107.25 in frame 1, 114.5 in
        // frame 2), so an event replayed one frame late shows up as a wrong position.
        const float x = 100.0f + 7.25f * float(f);
        if (f % 9 == 1)
            input.Queue({PointerEvent::Kind::Down, 0, {x, 400.0f}});
        if (f % 9 > 1 && f % 9 < 6)
            input.Queue({PointerEvent::Kind::Move, 0, {x, 400.0f + float(f) / 3.0f}});
        if (f % 9 == 6)
            input.Queue({PointerEvent::Kind::Up, 0, {x, 410.0f}});
        // Finger 1 taps in frames 3, 10, 17 and so on. Down and up go into the same frame, so the
        // replay must also reproduce the up being held over to the next one.
        if (f % 7 == 3)
        {
            input.Queue({PointerEvent::Kind::Down, 1, {50.0f, 60.0f}});
            input.Queue({PointerEvent::Kind::Up, 1, {51.0f, 60.5f}});
        }
        if (f == 15)
            input.Queue({PointerEvent::Kind::Down, 2, {5, 5}});
        if (f == 18)
            input.Queue({PointerEvent::Kind::Cancel, 2, {6, 6}});
        if (f == 20)
            input.SetScreen({1080, 2340}, Rect(0, 96, 1080, 2148));
        engine.Tick(kFrame);
    }
    return seen;
}

// Plays the script into a new engine for the given number of frames and returns what the probe
// saw. The order of the AddSystem calls is the point under test: the player may stand before or
// after the Input it feeds.
std::vector<Seen> Replay(const InputScript& script, bool playerFirst, int frames)
{
    Engine engine;
    Input input(engine);
    InputScriptPlayer player(engine, input, script);
    if (playerFirst)
        engine.AddSystem(player);
    engine.AddSystem(input);
    if (!playerFirst)
        engine.AddSystem(player);
    std::vector<Seen> seen;
    AddProbe(engine, seen);
    for (int f = 1; f <= frames; ++f)
        engine.Tick(kFrame);
    // In a 40-frame recording the last event is finger 0's move in frame 40 (40 % 9 = 4), so the
    // player has to be done right after the last Tick.
    EXPECT_TRUE(player.Finished());
    return seen;
}

TEST(InputRecording, ARecordedRunReplaysFrameExactWhereverThePlayerSits)
{
    const int frames = 40;
    Engine engine;
    Input input(engine);
    engine.AddSystem(input);
    // Set before the recorder exists, so the size is not a recorded change. It still has to open
    // the script as a frame 1 entry, or the replay would begin with a new Input's default screen.
    input.SetScreen({720, 1280});
    InputRecorder recorder(input);
    const std::vector<Seen> live = LiveRun(engine, input, frames);

    std::vector<std::string> problems;
    auto script = InputScript::Parse(recorder.Script().ToText(), "recorded", problems);
    ASSERT_TRUE(script) << ::testing::PrintToString(problems);
    EXPECT_EQ(script->Entries().front(),
              (ScriptedInput{1, ScriptedScreen{{720, 1280}, Rect(0, 0, 720, 1280)}}));

    for (bool playerFirst : {true, false})
    {
        SCOPED_TRACE(playerFirst ? "player before Input" : "player after Input");
        const std::vector<Seen> replayed = Replay(*script, playerFirst, frames);
        // The loop below indexes both lists by the live run's length, so a difference in length
        // has to stop the test here.
        ASSERT_EQ(replayed.size(), live.size());
        for (size_t i = 0; i < live.size(); ++i)
            EXPECT_TRUE(replayed[i] == live[i]) << "frame " << (i + 1);
    }
}

TEST(InputRecording, FramesCountFromWhenTheRecorderAndPlayerStart)
{
    Engine engine;
    Input input(engine);
    engine.AddSystem(input);
    // These ticks come before the recorder. If frames counted from the engine's start, the down
    // below would be recorded as frame 7 instead of 2.
    for (int i = 0; i < 5; ++i)
        engine.Tick(kFrame);
    InputRecorder recorder(input);
    engine.Tick(kFrame);
    input.Queue({PointerEvent::Kind::Down, 0, {1, 2}});
    engine.Tick(kFrame);
    // The first entry is the screen at the start of the recording, the second the down.
    ASSERT_EQ(recorder.Script().Entries().size(), 2u);
    EXPECT_EQ(recorder.Script().Entries()[1].frame, 2);

    // Played from engine frame 10, the down reaches the game in the second frame after.
    for (int i = 0; i < 3; ++i)
        engine.Tick(kFrame);
    InputScriptPlayer player(engine, input, recorder.Script());
    engine.AddSystem(player);
    // Ten ticks have passed (5 + 1 + 1 + 3), so this eleventh one is the script's frame 1, which
    // holds only the screen. The touch seen is the one left from the live down.
    engine.Tick(kFrame);
    EXPECT_EQ(input.TouchCount(), 1); // still the old finger, held
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.Queue({PointerEvent::Kind::Up, 0, {1, 2}});
    engine.Tick(kFrame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}
} // namespace
