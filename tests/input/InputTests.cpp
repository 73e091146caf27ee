// Touches and the primary pointer over real frames: phases, deltas, taps within a frame, the screen.
#include "platform/input/Input.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace
{
// Each test queues pointer events, runs one engine Tick and then reads the touches, the primary
// pointer or the mouse calls as game code would see them in that frame. The fixture registers its
// Input with its Engine, and state carries over from one Frame call to the next, so the rows of a
// table are one continuous story and cannot be reordered. Events that cannot be shown in the same
// frame are held back, which is why several tests run empty frames to see them arrive. The last
// two tests cover the screen values and the Input's registration as a service.
constexpr float kFrame = 1.0f / 60.0f;

PointerEvent Down(int finger, float x, float y)
{
    return {PointerEvent::Kind::Down, finger, {x, y}};
}
PointerEvent Move(int finger, float x, float y)
{
    return {PointerEvent::Kind::Move, finger, {x, y}};
}
PointerEvent Up(int finger, float x, float y)
{
    return {PointerEvent::Kind::Up, finger, {x, y}};
}
PointerEvent Cancel(int finger, float x, float y)
{
    return {PointerEvent::Kind::Cancel, finger, {x, y}};
}

class InputTest : public ::testing::Test
{
protected:
    // Both members are already built when this body runs, so the engine can take the input here.
    InputTest() { engine.AddSystem(input); }

    // Queues the frame's events, then runs the frame.
    void Frame(std::vector<PointerEvent> events = {})
    {
        // Queueing alone changes nothing a test reads; the Tick turns the events into touches.
        // With no events the frame still runs, which ages a held touch to Stationary and drops an
        // ended one.
        for (const auto& e : events)
            input.Queue(e);
        engine.Tick(kFrame);
    }

    // Must stay declared before input, which is built from it. Destruction runs in reverse, so the
    // input goes while the engine it is registered with still exists.
    Engine engine;
    Input input{engine};
};

// One frame of a drag: the events to queue and what touch 0 must show after the Tick. The delta is
// measured from the position shown in the frame before, not from the last event.
struct FrameExpect
{
    std::vector<PointerEvent> events;
    int count;
    TouchPhase phase; // of touch 0, when count > 0
    Vector2 position;
    Vector2 delta;
};

TEST_F(InputTest, ADragGoesThroughEveryPhaseWithPixelDeltas)
{
    // The third row folds two moves into one step: from (110, 200) to (130, 180) gives (20, -20),
    // and (115, 190) is not seen. A move to the same spot counts as Stationary. The up carries its
    // own movement, 140 - 130 = 10.
    const FrameExpect frames[] = {
        {{Down(0, 100, 200)}, 1, TouchPhase::Began, {100, 200}, {0, 0}},
        {{Move(0, 110, 200)}, 1, TouchPhase::Moved, {110, 200}, {10, 0}},
        {{Move(0, 115, 190), Move(0, 130, 180)}, 1, TouchPhase::Moved, {130, 180}, {20, -20}},
        {{}, 1, TouchPhase::Stationary, {130, 180}, {0, 0}},
        {{Move(0, 130, 180)}, 1, TouchPhase::Stationary, {130, 180}, {0, 0}},
        {{Up(0, 140, 180)}, 1, TouchPhase::Ended, {140, 180}, {10, 0}},
        {{}, 0, TouchPhase::Began, {}, {}},
    };
    int index = 0;
    for (const auto& f : frames)
    {
        SCOPED_TRACE("frame " + std::to_string(++index));
        Frame(f.events);
        ASSERT_EQ(input.TouchCount(), f.count);
        // There is no touch to read in such a row, and its phase and positions are only fillers.
        if (f.count == 0)
            continue;
        const Touch& t = input.GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, f.phase);
        EXPECT_EQ(t.position, f.position);
        EXPECT_EQ(t.deltaPosition, f.delta);
    }
}

TEST_F(InputTest, ATapWithinOneFrameShowsBeganThenEndedNextFrame)
{
    // The move is folded into the Began frame, but the up has to wait, or the game would miss the
    // press. Finger 3 is found at index 0: GetTouch takes a place in the list, not a finger id.
    Frame({Down(3, 50, 60), Move(3, 55, 60), Up(3, 58, 61)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(55, 60));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));

    // No new events: the up held back from the frame before is delivered now. Its delta is (58 -
    // 55, 61 - 60).
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(58, 61));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(3, 1));
    EXPECT_TRUE(input.GetMouseButtonUp(0));

    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, EventsAfterAFingersEndWaitForTheNextFrame)
{
    // Two taps of the same finger in one frame: neither is lost, and they stay in order.
    Frame({Down(0, 10, 10), Up(0, 10, 10), Down(0, 20, 20), Up(0, 20, 20)});
    // The four events need four frames: Began, Ended, Began, Ended. The second down waits until
    // the first touch has been shown as ended, so the two taps cannot melt into one.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(10, 10));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(20, 20));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, ACanceledTouchIsReportedOnceAndDoesNotCountAsARelease)
{
    Frame({Down(0, 10, 10)});
    Frame({Cancel(0, 12, 10)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    // A cancel sets wentUp together with canceled, so code that acts on a release must read
    // canceled to tell the two apart.
    EXPECT_TRUE(input.Pointer().wentUp);
    EXPECT_TRUE(input.Pointer().canceled);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, StrayEventsForFingersThatAreNotDownAreIgnored)
{
    Frame({Move(5, 1, 1), Up(6, 1, 1), Cancel(7, 1, 1)});
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.Pointer().isDown);
    // A repeated down for a held finger is a move.
    Frame({Down(1, 10, 10)});
    // The finger is already held, so this gives neither a second touch nor a new Began, only a
    // step of 30 - 10 = 20 pixels.
    Frame({Down(1, 30, 10)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(20, 0));
}

struct PointerExpect
{
    std::vector<PointerEvent> events;
    // In the frame of a press both down and held are true; in the frame of the release held is
    // already false.
    bool down, held, up;
    Vector2 position;
};

TEST_F(InputTest, ThePrimaryPointerFollowsTheFirstFingerOnly)
{
    // Finger 9 stays on the screen after finger 4 lifts, yet the pointer rests at (120, 100) and
    // even the lifting of finger 9 gives no button up. Only a new down, once no finger is left,
    // starts the next press.
    const PointerExpect frames[] = {
        {{}, false, false, false, {0, 0}},
        {{Down(4, 100, 100)}, true, true, false, {100, 100}},
        {{Move(4, 110, 100), Down(9, 300, 300)}, false, true, false, {110, 100}}, // a second finger joins
        {{Up(4, 120, 100)}, false, false, true, {120, 100}},
        {{Move(9, 310, 300)}, false, false, false, {120, 100}}, // the second finger never becomes primary
        {{Up(9, 310, 300)}, false, false, false, {120, 100}},
        {{Down(9, 50, 50)}, true, true, false, {50, 50}}, // a new press does
    };
    int index = 0;
    for (const auto& f : frames)
    {
        SCOPED_TRACE("frame " + std::to_string(++index));
        Frame(f.events);
        EXPECT_EQ(input.GetMouseButtonDown(0), f.down);
        EXPECT_EQ(input.GetMouseButton(0), f.held);
        EXPECT_EQ(input.GetMouseButtonUp(0), f.up);
        EXPECT_EQ(input.MousePosition(), f.position);
        EXPECT_FALSE(input.GetMouseButtonDown(1));
    }
}

TEST_F(InputTest, WithoutMouseSimulationTouchesDoNotPressTheMouse)
{
    // The switch acts on the mouse calls only; touches and Pointer() carry on as before.
    input.SetSimulateMouseWithTouches(false);
    Frame({Down(0, 10, 10)});
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.Pointer().wentDown); // the UI still sees the first finger
    EXPECT_EQ(input.TouchCount(), 1);
}

TEST_F(InputTest, TheScreenDefaultsToPortraitAndRefusesNonsense)
{
    EXPECT_EQ(input.ScreenSize(), Vector2Int(540, 960));
    EXPECT_EQ(input.SafeArea(), Rect(0, 0, 540, 960));
    EXPECT_EQ(engine.GetWorld().FindService<Input>(), &input);

    input.SetScreen({1080, 2340}, Rect(0, 96, 1080, 2148));
    EXPECT_EQ(input.ScreenWidth(), 1080);
    EXPECT_EQ(input.ScreenHeight(), 2340);
    EXPECT_EQ(input.SafeArea(), Rect(0, 96, 1080, 2148));

    // The x range -50 to 1950 is cut to 0 to 1000, and the y range 900 to 1400 to 900 to 1000,
    // which leaves a height of 100.
    input.SetScreen({1000, 1000}, Rect(-50, 900, 2000, 500)); // clipped to the screen
    EXPECT_EQ(input.SafeArea(), Rect(0, 900, 1000, 100));
    input.SetScreen({1000, 1000}, Rect(2000, 0, 10, 10)); // nothing left: the whole screen
    EXPECT_EQ(input.SafeArea(), Rect(0, 0, 1000, 1000));

    // Created just before the bad call, so it counts that call's error alone. A width of 0 is
    // refused as a whole and the earlier 1000 by 1000 stays.
    LogCapture log;
    input.SetScreen({0, 960});
    EXPECT_EQ(input.ScreenSize(), Vector2Int(1000, 1000));
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST(InputService, IsRemovedWithTheInput)
{
    Engine engine;
    {
        // The inner scope ends the Input's life before the engine's, the reverse of the usual
        // shutdown.
        Input input(engine);
        engine.AddSystem(input);
    }
    EXPECT_EQ(engine.GetWorld().FindService<Input>(), nullptr);
    engine.Tick(kFrame); // the engine no longer calls it
}
} // namespace
