// One whole run of the real content with its last frame pinned: the hash of every object's pose after the
// autoplayer wins level 0 with seed 1. Every build plays the same frames (GCC and clang, with or without
// the sanitizers, native and WebAssembly), so a drift that no behaviour test sees (a new rounding, a
// contraction, an order that depends on addresses) fails here in whichever build has it.
//
// NOTE: a change that means to alter the game's frames (content, physics, a rule) changes the pinned values
// too: play the run with `fusebolt-sim --level 0 --seed 1 --autoplay --trace FILE`, check that the change
// is the one intended, and pin the last line of the trace here.
#include "tests/support/ContentRunTest.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
using PinnedPoseTest = fusebolt_test::ContentRunTest;

constexpr long long kPinnedFrames = 1435;
constexpr std::uint64_t kPinnedLastPose = 0xe3862161bfecda34ull;

TEST_F(PinnedPoseTest, LevelZeroWithSeedOneEndsOnThePinnedPoseInEveryBuild)
{
    fusebolt_sim::SimConfig config = Config(0, 1);
    config.autoplay = true;
    config.tracePoses = true;
    fusebolt_sim::SimSession session(config);
    std::vector<std::string> problems;
    ASSERT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
    session.Run();
    ASSERT_EQ(session.Results().size(), 1u);
    EXPECT_EQ(session.Results()[0].outcome, "win");

    const fusebolt_sim::PoseTrace& trace = session.Trace();
    ASSERT_EQ(trace.Size(), static_cast<std::size_t>(kPinnedFrames));
    EXPECT_EQ(fmt::format("{:016x}", trace.Last()), fmt::format("{:016x}", kPinnedLastPose));
}
} // namespace
