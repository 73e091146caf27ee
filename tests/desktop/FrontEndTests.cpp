// The desktop front-end's parts that need no display: the command line, the pointer and the frame pacing.
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/PointerTranslator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using desktop::DesktopOptions;
using desktop::FramePacer;
using desktop::PointerTranslator;
using platform::PointerEvent;
using Kind = platform::PointerEvent::Kind;

// ---- Options
// ---------------------------------------------------------------------------------------------------

DesktopOptions Parse(std::vector<const char*> args, bool expectOk = true)
{
    // The first argument is the program's name, as in main, so the options proper start at index
    // 1.
    args.insert(args.begin(), "fusebolt");
    DesktopOptions options;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void and this one
    // returns the options.
    EXPECT_EQ(desktop::ParseDesktopOptions(static_cast<int>(args.size()), args.data(), options, error),
              expectOk)
        << error;
    return options;
}

TEST(DesktopOptionsTest, EveryOptionIsRead)
{
    // The values differ from the defaults checked below, so an option that was ignored would show.
    const DesktopOptions o = Parse({"--level", "2", "--seed", "99", "--data-dir", "d", "--content", "c",
                                    "--autoplay", "--verbose", "--frames", "30", "--screenshot", "s.png"});
    EXPECT_EQ(o.level, 2);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.contentDir, "c");
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "s.png");
    // An empty command line is valid and leaves the defaults. Frames is 0 here only because the
    // option is absent; giving "--frames 0" is refused in the next test.
    const DesktopOptions plain = Parse({});
    EXPECT_EQ(plain.level, 0);
    EXPECT_EQ(plain.frames, 0) << "plays until the window closes";
    EXPECT_FALSE(plain.autoplay);
    EXPECT_FALSE(plain.verbose);
}

TEST(DesktopOptionsTest, MistakesAreRefusedNamingTheOption)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* named;
    };
    // The rows cover a missing value, a negative number, a word, a zero count, digits followed by
    // a letter, an empty path, an unknown option, and an option that needs another one.
    const Case cases[] = {
        {{"--level"}, "--level"},           {{"--level", "-1"}, "--level"},
        {{"--level", "two"}, "--level"},    {{"--frames", "0"}, "--frames"},
        {{"--seed", "1x"}, "--seed"},       {{"--data-dir", ""}, "--data-dir"},
        {{"--fullscreen"}, "--fullscreen"}, {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
    };
    for (const Case& c : cases)
    {
        // Copied because the table is const and the program's name has to be put in front.
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "fusebolt");
        DesktopOptions options;
        std::string error;
        EXPECT_FALSE(desktop::ParseDesktopOptions(static_cast<int>(args.size()), args.data(), options, error))
            << c.named;
        // A refusal is not enough: the message must contain the option's name, or for the
        // screenshot the option it depends on.
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// ---- Pointer
// -----------------------------------------------------------------------------------------------------

SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    // SDL_Event is a union, so the fields set must belong to the member that matches the type:
    // button here, motion, tfinger and window in the helpers below.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The value of which tells a real mouse from one that SDL makes up out of touches, which carries
// SDL_TOUCH_MOUSEID.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives touch positions as shares of the window from 0 to 1, with y counted from the top,
// unlike the whole pixels of the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event FocusLost()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// Returns only what these events produced. Held buttons and fingers live in the translator, so a
// second call on the same one carries on from the first.
std::vector<PointerEvent> Feed(PointerTranslator& t, const std::vector<SDL_Event>& events)
{
    std::vector<PointerEvent> out;
    for (const SDL_Event& e : events)
        t.Translate(e, out);
    return out;
}

// A pixel is reported by its middle and rows are flipped: x = 100 becomes 100.5, row 0 becomes 960
// - 0.5 = 959.5 and row 959 becomes 0.5. The motions before the press and after the release give
// nothing.
TEST(PointerTranslatorTest, TheMouseIsTheFirstFingerWithRowsCountedFromTheBottom)
{
    PointerTranslator t;
    t.SetScreen({540, 960}, {540, 960});
    const auto out = Feed(t, {MouseMotion(5, 5), MouseButton(true, 100, 0), MouseMotion(150, 10),
                              MouseButton(false, 200, 959), MouseMotion(300, 300)});
    const std::vector<PointerEvent> expected = {
        {Kind::Down, 0, {100.5f, 959.5f}},
        {Kind::Move, 0, {150.5f, 949.5f}},
        {Kind::Up, 0, {200.5f, 0.5f}},
    };
    EXPECT_EQ(out, expected) << "moves count only while the button is held";
}

TEST(PointerTranslatorTest, OtherButtonsRepeatsAndMadeUpMouseEventsAreIgnored)
{
    PointerTranslator t;
    // In order: a right button, a release with no press, a press and a motion made from touch,
    // then a real press and a repeat of it. Only the first real press gets through. No screen size
    // is set, so positions are not checked.
    const auto out =
        Feed(t, {MouseButton(true, 1, 1, SDL_BUTTON_RIGHT), MouseButton(false, 1, 1),
                 MouseButton(true, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                 MouseMotion(2, 2, SDL_TOUCH_MOUSEID), MouseButton(true, 3, 3), MouseButton(true, 4, 4)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Down);
}

TEST(PointerTranslatorTest, HighDensityWindowsScaleToDrawablePixels)
{
    PointerTranslator t;
    // The drawable size comes first and the window size second; here the scale is 2.
    t.SetScreen({1080, 1920}, {540, 960});
    const auto out = Feed(t, {MouseButton(true, 270, 480)});
    ASSERT_EQ(out.size(), 1u);
    // The half pixel is added before scaling: 270.5 * 2 = 541, and 480.5 * 2 = 961, which flips to
    // 1920 - 961 = 959.
    EXPECT_EQ(out[0].position, (platform::Vector2{541.0f, 959.0f}));
}

TEST(PointerTranslatorTest, TouchesGetTheirOwnFingersAndFreeIdsAreReused)
{
    PointerTranslator t;
    t.SetScreen({500, 1000}, {500, 1000});
    // Finger 70 takes id 1 and finger 71 id 2, as 0 belongs to the mouse. Finger 99 never went
    // down, so its motion is dropped. Lifting 70 frees id 1, which finger 72 then gets. Positions
    // scale and flip without a half pixel: (0.5, 0.25) on 500 x 1000 is (250, 750).
    const auto out =
        Feed(t, {Finger(SDL_FINGERDOWN, 70, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 71, 0.1f, 0.1f),
                 Finger(SDL_FINGERMOTION, 70, 0.6f, 0.25f), Finger(SDL_FINGERUP, 70, 0.6f, 0.25f),
                 Finger(SDL_FINGERMOTION, 99, 0.0f, 0.0f), Finger(SDL_FINGERDOWN, 72, 0.0f, 1.0f)});
    const std::vector<PointerEvent> expected = {
        {Kind::Down, 1, {250, 750}}, {Kind::Down, 2, {50, 900}}, {Kind::Move, 1, {300, 750}},
        {Kind::Up, 1, {300, 750}},   {Kind::Down, 1, {0, 0}},
    };
    EXPECT_EQ(out, expected);
}

TEST(PointerTranslatorTest, LosingFocusCancelsEveryHeldFinger)
{
    PointerTranslator t;
    t.SetScreen({100, 100}, {100, 100});
    auto out = Feed(t, {MouseButton(true, 10, 10), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), FocusLost()});
    // Two presses and two cancels. Each cancel carries the pointer's last position, since the
    // focus event has none of its own.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2], (PointerEvent{Kind::Cancel, 0, {10.5f, 89.5f}}));
    EXPECT_EQ(out[3], (PointerEvent{Kind::Cancel, 1, {50, 50}}));
    EXPECT_FALSE(t.IsMouseDown());
    // The late release of the mouse must not give an Up after its Cancel, and a second loss of
    // focus has nothing left to cancel.
    EXPECT_TRUE(Feed(t, {MouseButton(false, 10, 10), FocusLost()}).empty()) << "nothing is held any more";
}

// ---- Frame pacing
// --------------------------------------------------------------------------------------------------

TEST(FramePacerTest, FramesStartOnASteadyBeatAtTheTargetRate)
{
    using namespace std::chrono;
    // The cast drops the fraction: 1000000 / 60 is 16666.67 microseconds, and 1000 / 30 below is
    // 33.3 milliseconds.
    EXPECT_EQ(duration_cast<microseconds>(FramePacer::PeriodFor(60)).count(), 16666);
    EXPECT_EQ(FramePacer::PeriodFor(-1), FramePacer::PeriodFor(60)) << "-1 leaves the rate to the front-end";
    EXPECT_EQ(duration_cast<milliseconds>(FramePacer::PeriodFor(30)).count(), 33);

    FramePacer pacer;
    // Times are made up and handed to Next, which returns when the frame should start, so the test
    // never sleeps. The calls form one sequence, and each depends on the start that the one before
    // it returned.
    const FramePacer::Clock::time_point t0{};
    const auto period = milliseconds(10);
    EXPECT_EQ(pacer.Next(t0, period), t0) << "the first frame starts at once";
    EXPECT_EQ(pacer.Next(t0 + milliseconds(3), period), t0 + milliseconds(10)) << "a quick frame waits";
    EXPECT_EQ(pacer.Next(t0 + milliseconds(14), period), t0 + milliseconds(20))
        << "a frame that ran a little long keeps the beat";
    // The next beat was due at 30, so 55 is 25 ms late, more than the 10 ms period. Starting at 55
    // drops the missed beats instead of rushing to catch up.
    EXPECT_EQ(pacer.Next(t0 + milliseconds(55), period), t0 + milliseconds(55))
        << "one that ran more than a period over restarts the beat at once";
    // The beat now counts from the restart: 55 + 10 = 65.
    EXPECT_EQ(pacer.Next(t0 + milliseconds(56), period), t0 + milliseconds(65));
    pacer.Reset();
    // Without the reset the next start would be 65 + 10 = 75; after it, the frame starts at once,
    // as the first one did.
    EXPECT_EQ(pacer.Next(t0 + milliseconds(70), period), t0 + milliseconds(70));
}
} // namespace
