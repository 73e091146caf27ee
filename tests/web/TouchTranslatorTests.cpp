// The page's touches and mouse become fingers: ids, screen pixels from the bottom-left, cancels.
#include "app/web/TouchTranslator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using platform::PointerEvent;
using Kind = platform::PointerEvent::Kind;
using web::TouchTranslator;
using Phase = web::TouchTranslator::Phase;

// One translator serves a whole test, so finger numbers and held touches carry over from one
// Touches call to the next.
class TouchTranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Touch.SetScreen(844.0, 3.0); } // a 390 x 844 CSS-pixel phone at 3x

    // OnTouches appends to the list it is given. A new list for each call means the result holds
    // only that call's events.
    std::vector<PointerEvent> Touches(Phase phase, std::vector<TouchTranslator::Touch> touches)
    {
        std::vector<PointerEvent> out;
        m_Touch.OnTouches(phase, touches, out);
        return out;
    }

    TouchTranslator m_Touch;
};

TEST_F(TouchTranslatorTest, ATouchBecomesFingerOneInScreenPixelsFromTheBottomLeft)
{
    // x is 100 * 3 = 300, and y is flipped against the screen height before scaling: (844 - 44) *
    // 3 = 2400. The page's id 42 becomes finger 1.
    EXPECT_EQ(Touches(Phase::Start, {{42, 100.0, 44.0}}),
              (std::vector<PointerEvent>{{Kind::Down, 1, {300.0f, 2400.0f}}}));
    EXPECT_EQ(Touches(Phase::Move, {{42, 110.0, 44.0}}),
              (std::vector<PointerEvent>{{Kind::Move, 1, {330.0f, 2400.0f}}}));
    EXPECT_EQ(Touches(Phase::End, {{42, 110.0, 44.0}}),
              (std::vector<PointerEvent>{{Kind::Up, 1, {330.0f, 2400.0f}}}));
    EXPECT_EQ(m_Touch.HeldCount(), 0);
}

TEST(TouchTranslatorPage, AFingerAnywhereOnALandscapePageIsMeasuredFromTheCanvasAndKeepsItsWholeDrag)
{
    // 844 x 390 CSS pixels on its side at 2x: the canvas is a 370-wide strip from x = 237.
    TouchTranslator touch;
    touch.SetScreen(390.0, 2.0);
    // Page positions are taken relative to this origin before scaling, and are not clamped to the
    // canvas. The touch at x = 100 becomes (100 - 237) * 2 = -274, and the one at 700 becomes 926,
    // to the right of the strip.
    touch.SetCanvasOrigin(237.0, 0.0);
    std::vector<PointerEvent> out;
    touch.OnTouches(Phase::Start, {{3, 100.0, 300.0}}, out); // on the left bar
    touch.OnTouches(Phase::Move, {{3, 160.0, 300.0}}, out);  // 60 px to the right, still on the bar
    touch.OnTouches(Phase::Move, {{3, 700.0, 290.0}}, out);  // across the strip onto the right bar
    touch.OnTouches(Phase::End, {{3, 700.0, 290.0}}, out);
    const std::vector<PointerEvent> expected{{Kind::Down, 1, {-274.0f, 180.0f}},
                                             {Kind::Move, 1, {-154.0f, 180.0f}},
                                             {Kind::Move, 1, {926.0f, 200.0f}},
                                             {Kind::Up, 1, {926.0f, 200.0f}}};
    EXPECT_EQ(out, expected);
    EXPECT_FLOAT_EQ(out[1].position.x - out[0].position.x, 120.0f) << "60 CSS px on the bar, as on the strip";

    out.clear();
    // The origin maps to x = 0, and its y, at the very top, to the full height: 390 * 2 = 780.
    touch.OnMouse(Phase::Start, 237.0, 0.0, out); // the canvas's own top-left corner
    EXPECT_EQ(out, (std::vector<PointerEvent>{{Kind::Down, TouchTranslator::kMouseFinger, {0.0f, 780.0f}}}));
}

TEST_F(TouchTranslatorTest, FingersAreNumberedFromOneAndALiftedNumberIsReused)
{
    // Id 7 becomes finger 1 and id 9 finger 2. Lifting 7 frees number 1 while 9 keeps its own, so
    // the next touch takes 1 and two fingers are held.
    Touches(Phase::Start, {{7, 10.0, 10.0}, {9, 20.0, 20.0}});
    Touches(Phase::End, {{7, 10.0, 10.0}});
    const auto third = Touches(Phase::Start, {{11, 30.0, 30.0}});
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].fingerId, 1) << "the lifted finger's number is free again";
    EXPECT_EQ(m_Touch.HeldCount(), 2);
}

TEST_F(TouchTranslatorTest, UnknownOrRepeatedTouchesAndStillMovesAreDropped)
{
    EXPECT_TRUE(Touches(Phase::Move, {{5, 1.0, 1.0}}).empty())
        << "a finger that began before the page listened";
    Touches(Phase::Start, {{5, 1.0, 1.0}});
    EXPECT_TRUE(Touches(Phase::Start, {{5, 1.0, 1.0}}).empty()) << "a start sent twice";
    EXPECT_TRUE(Touches(Phase::Move, {{5, 1.0, 1.0}}).empty()) << "a move to the same place";
    // A cancel also releases the id, so the end that follows it finds no held finger and is
    // dropped.
    EXPECT_EQ(Touches(Phase::Cancel, {{5, 1.0, 1.0}})[0].kind, Kind::Cancel);
    EXPECT_TRUE(Touches(Phase::End, {{5, 1.0, 1.0}}).empty()) << "already cancelled";
}

TEST_F(TouchTranslatorTest, TheMouseIsFingerZeroOnlyWhileItsButtonIsDown)
{
    std::vector<PointerEvent> out;
    m_Touch.OnMouse(Phase::Move, 5.0, 5.0, out);
    EXPECT_TRUE(out.empty()) << "hovering is not a finger";
    // A y of 844 is the bottom edge of the page, which becomes 0 in screen pixels; x is 5 * 3 =
    // 15.
    m_Touch.OnMouse(Phase::Start, 5.0, 844.0, out);
    m_Touch.OnMouse(Phase::Move, 6.0, 844.0, out);
    m_Touch.OnMouse(Phase::End, 6.0, 844.0, out);
    EXPECT_EQ(out, (std::vector<PointerEvent>{{Kind::Down, 0, {15.0f, 0.0f}},
                                              {Kind::Move, 0, {18.0f, 0.0f}},
                                              {Kind::Up, 0, {18.0f, 0.0f}}}));
}

TEST_F(TouchTranslatorTest, CancelAllLetsGoOfEveryHeldFingerWhereItWas)
{
    std::vector<PointerEvent> out;
    m_Touch.OnMouse(Phase::Start, 1.0, 844.0, out);
    Touches(Phase::Start, {{3, 2.0, 844.0}});
    out.clear();
    m_Touch.CancelAll(out);
    // CancelAll is given no positions, so these are the last ones each finger reported, already in
    // screen pixels: 1 * 3 and 2 * 3. The mouse, finger 0, comes first.
    EXPECT_EQ(out,
              (std::vector<PointerEvent>{{Kind::Cancel, 0, {3.0f, 0.0f}}, {Kind::Cancel, 1, {6.0f, 0.0f}}}));
    EXPECT_EQ(m_Touch.HeldCount(), 0);
    out.clear();
    // The first call let go of everything, so a second one has nothing to report.
    m_Touch.CancelAll(out);
    EXPECT_TRUE(out.empty());
}
} // namespace
