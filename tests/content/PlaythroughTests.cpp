// Whole runs of the levels, steered by a finger as a player would: a careful run reaches the vault and the
// win screen; a careless one ends on the lose screen.
#include "tests/content/Playthrough.h"

#include "platform/log/Log.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using fusebolt_test::kCarefulRuns;
using fusebolt_test::LevelRun;
using fusebolt_test::Outcome;
using fusebolt_test::Playthrough;
using fusebolt_test::Story;

class PlaythroughTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tandrel::RegisterGameTypes();
        // Steering writes a line per frame.
        platform::Log::SetDebugEnabled(false);
    }
    void TearDown() override { platform::Log::SetDebugEnabled(true); }
};

TEST_F(PlaythroughTest, ACarefulRunOfEveryLevelBlowsTheVaultAndLeadsToTheNextLevel)
{
    const char* tiers[] = {"One", "Two", "Three", "Four", "Five"};
    std::set<std::string> reached;
    for (const LevelRun& level : kCarefulRuns)
        for (std::uint64_t seed : {1u, 2u, 3u, 4u})
        {
            SCOPED_TRACE("level " + std::to_string(level.level) + ", seed " + std::to_string(seed));
            Playthrough run(level.level, seed, level.levelNumber);
            Outcome o = run.Run(level.plan);
            ASSERT_TRUE(o.won) << Story(o);
            reached.insert(o.tier);
            if (level.level == 0)
            {
                EXPECT_NE(o.tier, "One") << "a careful first run lights a multiplier: " << Story(o);
            }
            // Tier k blows the first k walls (the fifth opens the gate) and shows the labels x2 to xk.
            int tier =
                static_cast<int>(std::find(std::begin(tiers), std::end(tiers), o.tier) - std::begin(tiers)) +
                1;
            EXPECT_EQ(o.blownWalls, std::min(tier, 4)) << Story(o);
            EXPECT_EQ(o.labelsShown, tier - 1) << Story(o);
            EXPECT_EQ(run.game.Find("Win Count")->GetComponent<platform::TextLabel>()->Text(),
                      std::to_string(o.count));
            EXPECT_EQ(run.game.Find("Win Multiplier")->GetComponent<platform::TextLabel>()->Text(),
                      "x" + std::to_string(tier));

            int total = run.game.Settings().GetInt("TotalScore");
            run.Tap("Claim Button");
            EXPECT_EQ(run.game.scenes.ActiveBuildIndex(), (level.level + 1) % fusebolt_test::kLevelCount);
            EXPECT_EQ(run.game.Settings().GetInt("TotalScore"), total + o.count);
            EXPECT_EQ(run.game.Settings().GetInt("CurenetLevel"), level.levelNumber + 1);
        }
    EXPECT_GE(reached.size(), 2u) << "careful runs of different levels end at different tiers";
}

TEST_F(PlaythroughTest, SkippingTheFirstSticksAndTakingTheDivisionLeavesTooLittleForTheDoor)
{
    Playthrough run(0, 1);
    Outcome o = run.Run({{0, 0}, {15, -1.5f}});
    ASSERT_TRUE(o.lost) << Story(o);
    // The restart button plays the same level again, from its start.
    run.Tap("Restart Button");
    EXPECT_EQ(run.game.scenes.ActiveBuildIndex(), 0);
    EXPECT_FALSE(run.game.Find("Lose Screen")->ActiveSelf());
    EXPECT_EQ(run.game.Settings().GetInt("CurenetLevel"), 1);
}
} // namespace
