// The level's random length through real scene loads: the first-launch progress, where the finish lands,
// and which spawn places and ground pieces are switched off past it.
#include "tests/support/Harness.h"

#include "game/flow/FlowTypes.h"
#include "game/flow/LevelInitialiser.h"
#include "game/flow/ProgressKeys.h"

#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

using namespace Tandrel::Template00;
using fusebolt_test::Harness;
using Tandrel::Fusebolt::Player::LevelInitialiser;

namespace
{
// Checks how a level's length is drawn and how the loaded scene is cut to fit it. DrawLevelLength
// is first tried alone with seeded random sources, for its spread and its handling of odd ranges.
// The remaining tests load fixture scenes, where the finish's x position is the drawn length L and
// decides which places and ground pieces stay on. The flow types must be registered before a scene
// is loaded.
const std::filesystem::path kContent = std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content";
constexpr int kDefaultLevel = 0;
// A scene whose length always comes out as 150, so the trimming lines can be checked at exact
// positions.
constexpr int kFixed150 = 1;

class LevelLengthTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterFlowTypes(); }

    // Reads the object's own flag, not its parents' state. A missing object fails the test and
    // counts as inactive, so the remaining checks still run.
    bool ActiveSelf(const std::string& name)
    {
        platform::SceneObject* o = game.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->ActiveSelf();
    }

    Harness game{kContent};
};

TEST_F(LevelLengthTest, TheFirstLaunchSetsUpTheProgressAndLaterLaunchesLeaveIt)
{
    ASSERT_TRUE(game.Load(kDefaultLevel));
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::Level), 1);
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::LevelFake), 1);
    // A stored 0 and a missing key can read alike through GetInt, so the key's presence is checked
    // separately.
    EXPECT_TRUE(game.Settings().HasKey(ProgressKeys::TotalScore));
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::TotalScore), 0);
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::CurenetLevel), 1);

    // A value that the first-launch setup would not write, so a second setup would show as a reset
    // to 0.
    game.Settings().SetInt(ProgressKeys::TotalScore, 345);
    game.OpenSettings(); // a later launch
    ASSERT_TRUE(game.Load(kDefaultLevel));
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::TotalScore), 345);
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::Level), 1);
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::LevelFake), 1);
}

TEST(LevelLength, IsAMultipleOfFiveInTheRangeEachEquallyLikely)
{
    platform::Random random(11);
    std::map<int, int> seen;
    const int kDraws = 21000;
    for (int i = 0; i < kDraws; ++i)
        ++seen[static_cast<int>(LevelInitialiser::DrawLevelLength(100.0f, 200.0f, random))];
    // From 100 to 200 in steps of 5 there are (200 - 100) / 5 + 1 = 21 lengths, both ends
    // included. With 21000 draws each is expected about 1000 times, give or take 150; the fixed
    // seed makes the result repeatable.
    ASSERT_EQ(seen.size(), 21u);
    for (auto [length, count] : seen)
    {
        EXPECT_EQ(length % 5, 0) << length;
        EXPECT_GE(length, 100);
        EXPECT_LE(length, 200);
        EXPECT_NEAR(count, kDraws / 21, 150) << length;
    }
}

TEST(LevelLength, NarrowAndOddRangesKeepToTheirMultiplesOfFive)
{
    struct Case
    {
        float min, max;
        std::set<int> lengths; // empty: any multiple of 5 within the longest track either way
    };
    // The lower bound is rounded up and the upper one down to a multiple of 5: 102 to 113 becomes
    // 105 to 110, which leaves two lengths.
    const Case cases[] = {
        {150, 150, {150}},
        {102, 113, {105, 110}},
        {100, 104.9f, {100}},
        {101, 104, {105}}, // no multiple inside: bad data, the next one up rather than nothing
        // Bounds no track could hold are taken as the longest track, not cast out of the integers' range.
        {1e20f, 1e30f, {10000}},
        {9990, 1e20f, {9990, 9995, 10000}},
        {-1e20f, -9995, {-10000, -9995}},
        {std::numeric_limits<float>::quiet_NaN(), 5, {0, 5}},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), {}},
    };
    platform::Random random(3);
    for (const Case& c : cases)
    {
        std::set<int> seen;
        // The listed sets hold at most three lengths, so 200 draws are ample for each to turn up,
        // and the comparison can demand the exact set.
        for (int i = 0; i < 200; ++i)
            seen.insert(static_cast<int>(LevelInitialiser::DrawLevelLength(c.min, c.max, random)));
        // The full range holds 4001 multiples of 5, more than 200 draws can cover, so here the
        // drawn values are just checked for step and bounds.
        if (c.lengths.empty())
        {
            for (int length : seen)
                EXPECT_TRUE(length % 5 == 0 && length >= -10000 && length <= 10000) << length;
            continue;
        }
        EXPECT_EQ(seen, c.lengths) << c.min << " to " << c.max;
    }
}

TEST_F(LevelLengthTest, EachLoadPlacesTheFinishAtANewDrawnLength)
{
    std::set<float> lengths;
    for (int load = 0; load < 30; ++load)
    {
        ASSERT_TRUE(game.Load(kDefaultLevel));
        // Read straight after the load with no frame in between, so the finish must already be
        // placed when loading ends.
        platform::Vector3 finish = game.Find("Finish")->GetTransform().Position();
        EXPECT_EQ(static_cast<int>(finish.x) % 5, 0) << finish.x;
        EXPECT_GE(finish.x, 100.0f);
        EXPECT_LE(finish.x, 200.0f);
        EXPECT_EQ(finish.y, 0.0f);
        EXPECT_FLOAT_EQ(finish.z, -0.31f);
        lengths.insert(finish.x);

        // Everything at or past L - 5 is switched off, everything before it stays.
        for (auto [name, x] :
             {std::pair{"Place20", 20.0f}, {"Place98", 98.0f}, {"Place140", 140.0f}, {"Place190", 190.0f}})
            EXPECT_EQ(ActiveSelf(name), x < finish.x - 5.0f) << name << " with L = " << finish.x;
        // Ground uses a different line from the places and includes it: with L = 150 the piece at
        // 125 stays and the one at 150 goes.
        for (int x = 0; x <= 200; x += 25)
            EXPECT_EQ(ActiveSelf("Ground" + std::to_string(x)), x <= finish.x - 1.0f)
                << x << " with L = " << finish.x;
    }
    // There are 21 possible lengths, so 30 loads should give well over 5 different ones; a length
    // kept between loads would give 1.
    EXPECT_GT(lengths.size(), 5u) << "a restart draws a new length";
}

TEST_F(LevelLengthTest, AtLength150TheTrimmingLinesFallAt145And149)
{
    ASSERT_TRUE(game.Load(kFixed150));
    platform::Vector3 finish = game.Find("Finish")->GetTransform().Position();
    EXPECT_EQ(finish, (platform::Vector3{150.0f, 0.0f, -0.31f}));

    // The lines are 150 - 5 = 145 for places and 150 - 1 = 149 for ground. A place exactly on its
    // line goes off, while ground exactly on its line stays on.
    EXPECT_FALSE(ActiveSelf("Place145"));
    EXPECT_TRUE(ActiveSelf("Place1449"));
    EXPECT_FALSE(ActiveSelf("Place10")) << "a place before the line is left as it is";
    EXPECT_TRUE(ActiveSelf("Ground149")) << "shown, though inactive at load";
    EXPECT_FALSE(ActiveSelf("Ground1495"));
    EXPECT_TRUE(ActiveSelf("Ground100"));
}

TEST_F(LevelLengthTest, ASpawnPlaceSwitchedOffBeforeItsSpawnerRunsNeverSpawnsOneAfterHidesItsObject)
{
    ASSERT_TRUE(game.Load(kFixed150));
    // Gives the spawners a frame to run, so an empty place below means that it was switched off,
    // not that it had no time to spawn.
    game.Tick();
    platform::SceneObject* late = game.Find("Place145");
    EXPECT_EQ(late->ChildCount(), 0u) << "switched off before it was created";
    platform::SceneObject* early = game.Find("PlaceEarly");
    EXPECT_FALSE(early->ActiveSelf());
    // A failed assert stops the test here, before Child(0) is read from a place without children.
    ASSERT_EQ(early->ChildCount(), 1u) << "built before the level setup ran";
    EXPECT_FALSE(early->Child(0).ActiveInHierarchy()) << "hidden with its place";
    // A place before the line still spawns and shows its object, so the empty place above is not
    // explained by spawning being off altogether.
    ASSERT_EQ(game.Find("Place1449")->ChildCount(), 1u);
    EXPECT_TRUE(game.Find("Place1449")->Child(0).ActiveInHierarchy());
}
} // namespace
