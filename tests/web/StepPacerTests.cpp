// Whole 1/60 s game steps from the browser's animation frames, at the refresh rates phones have.
#include "app/web/StepPacer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
using web::StepPacer;

// Feeds StepPacer frame times in milliseconds and checks how many game steps each StepsFor call
// gives back. The parameterized suite plays two seconds of frames for each screen, while the plain
// tests look at single calls around stalls, resets and a clock that runs backwards. The pacer
// carries time over from call to call, so each test makes its own and the order of calls matters.
struct ScreenCase
{
    const char* name;
    double hertz;
    double jitterMs;   // alternating early and late by this much
    int expectedSteps; // over two seconds of frames
    int maxPerFrame;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase.
void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

class StepPacerScreenTest : public ::testing::TestWithParam<ScreenCase>
{
};

TEST_P(StepPacerScreenTest, KeepsTheGameAtSixtyStepsASecond)
{
    const ScreenCase& c = GetParam();
    StepPacer pacer;
    int total = 0, most = 0;
    const int frames = static_cast<int>(c.hertz * 2.0);
    for (int i = 0; i < frames; ++i)
    {
        // Even frames come late and odd ones early. At 60 Hz with 1.5 ms the gaps swing between
        // about 13.7 and 19.7 ms; frame 0 stays exact as the starting point.
        const double jitter = (i % 2 == 0 ? 1.0 : -1.0) * c.jitterMs;
        const int steps = pacer.StepsFor(1000.0 + i * 1000.0 / c.hertz + (i > 0 ? jitter : 0.0));
        total += steps;
        most = std::max(most, steps);
    }
    // One step of slack covers the first frame: at 30 Hz it gives 1 and the other 59 give 2 each,
    // 119 in all.
    EXPECT_NEAR(total, c.expectedSteps, 1) << "steps in two seconds";
    EXPECT_EQ(most, c.maxPerFrame);
}

const ScreenCase kScreens[] = {
    {"60 Hz", 60.0, 0.0, 120, 1},
    {"60 Hz with 1.5 ms of jitter", 60.0, 1.5, 120, 1},
    {"90 Hz", 90.0, 0.0, 120, 1},
    {"120 Hz", 120.0, 0.0, 120, 1},
    {"120 Hz with jitter", 120.0, 1.0, 120, 1},
    {"30 Hz (a slow phone)", 30.0, 0.0, 120, 2},
};
INSTANTIATE_TEST_SUITE_P(Screens, StepPacerScreenTest, ::testing::ValuesIn(kScreens));

TEST(StepPacerTest, OnAHundredTwentyHertzScreenEveryOtherFrameSteps)
{
    StepPacer pacer;
    std::vector<int> steps;
    // Each frame is 8.33 ms, half a step, so after the first frame's step two frames are needed
    // for each further one.
    for (int i = 0; i < 8; ++i)
        steps.push_back(pacer.StepsFor(i * 1000.0 / 120.0));
    EXPECT_EQ(steps, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(StepPacerTest, ALongStallCatchesUpOnlyAFewStepsAndDropsTheRest)
{
    StepPacer pacer;
    pacer.StepsFor(0.0);
    // 5000 ms would be 300 steps.
    EXPECT_EQ(pacer.StepsFor(5000.0), StepPacer::kMaxStepsPerFrame);
    EXPECT_EQ(pacer.StepsFor(5000.0 + StepPacer::kStepMs), 1) << "no backlog is left after a stall";
}

TEST(StepPacerTest, AfterResetTheFirstFrameStepsOnceWhateverTheClockSays)
{
    StepPacer pacer;
    pacer.StepsFor(0.0);
    pacer.Reset();
    EXPECT_EQ(pacer.StepsFor(60000.0), 1);
    // The extra 1 ms gives nothing, so the minute's gap left no time owed.
    EXPECT_EQ(pacer.StepsFor(60000.0 + 1.0), 0);
}

TEST(StepPacerTest, ClockGoingBackwardsNeverGivesSteps)
{
    StepPacer pacer;
    pacer.StepsFor(1000.0);
    EXPECT_EQ(pacer.StepsFor(900.0), 0);
    // Counting goes on from 900, the earlier time; it does not wait for the clock to pass 1000
    // again.
    EXPECT_EQ(pacer.StepsFor(900.0 + StepPacer::kStepMs), 1);
}
} // namespace
