// Leaving a won level: the next one is built while the win screen shows, and the tap only swaps it in. The
// run must stay the one a level built on the spot plays: the same frames, objects, ids and report.
#include "tests/support/ContentRunTest.h"

#include "app/session/PoseTrace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using LevelChangeTest = fusebolt_test::ContentRunTest;

struct Played
{
    std::vector<std::uint64_t> poses; // a hash of every object's pose, a frame each
    std::vector<std::uint64_t> ids;   // a hash of the ids and names of every object, a frame each
    std::vector<bool> changePrepared; // each level change: whether the load found its scene built ahead
    std::vector<bool> won;
    std::string report;
};

std::uint64_t IdHash(platform::World& world)
{
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint64_t v)
    {
        hash ^= v;
        hash *= 1099511628211ull;
    };
    std::vector<platform::SceneObject*> stack = world.RootObjects();
    while (!stack.empty())
    {
        platform::SceneObject* o = stack.back();
        stack.pop_back();
        mix(o->Id());
        for (char c : o->Name())
            mix(static_cast<unsigned char>(c));
        for (std::size_t i = 0; i < o->ChildCount(); ++i)
            stack.push_back(&o->Child(i));
    }
    return hash;
}

Played Play(fusebolt_sim::SimConfig config, bool buildAhead)
{
    Played played;
    fusebolt_sim::SimSession session(config);
    platform::Scenes& scenes = session.GetRuntime().scenes;
    scenes.SetBuildAhead(buildAhead);
    std::vector<std::string> problems;
    EXPECT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
    for (int level = 0; level < config.levels; ++level)
    {
        session.BeginLevel();
        bool over = false;
        while (!over)
        {
            over = session.StepLevel();
            played.poses.push_back(fusebolt_sim::PoseHash(session.GetRuntime().GetWorld()));
            played.ids.push_back(IdHash(session.GetRuntime().GetWorld()));
        }
        session.KeepLevel();
        played.won.push_back(session.CurrentLevel().outcome == "win");
        played.changePrepared.push_back(scenes.LastLoadWasPrepared());
    }
    played.report = session.ReportJson().dump();
    return played;
}

TEST_F(LevelChangeTest, TheNextLevelIsBuiltBeforeTheTapAndPlaysTheFramesABuildOnTheSpotPlays)
{
    // The perfect player wins levels 0 to 2; the casual one with seed 11 loses along the way and restarts.
    struct Case
    {
        const char* model;
        std::uint64_t seed;
    };
    bool lost = false;
    for (const Case& c : {Case{"perfect", 1}, Case{"casual", 11}})
    {
        SCOPED_TRACE(c.model);
        fusebolt_sim::SimConfig config = Config(0, c.seed);
        config.autoplay = true;
        config.levels = 3;
        for (const fusebolt_sim::PlayerModel& model : fusebolt_sim::NamedPlayerModels())
            if (model.name == c.model)
                config.model = model;
        fusebolt_test::TempFolder firstInstall, secondInstall;
        config.dataFolder = firstInstall.Root();
        const Played onTheSpot = Play(config, false);
        config.dataFolder = secondInstall.Root();
        const Played ahead = Play(config, true);

        ASSERT_EQ(onTheSpot.changePrepared, (std::vector<bool>{false, false, false}));
        EXPECT_EQ(ahead.changePrepared, (std::vector<bool>{true, true, true}))
            << "each end screen's tap finds the next level built in full";
        EXPECT_EQ(ahead.report, onTheSpot.report);
        ASSERT_EQ(ahead.poses.size(), onTheSpot.poses.size());
        for (std::size_t frame = 0; frame < ahead.poses.size(); ++frame)
        {
            ASSERT_EQ(ahead.poses[frame], onTheSpot.poses[frame]) << "the poses part at frame " << frame;
            ASSERT_EQ(ahead.ids[frame], onTheSpot.ids[frame])
                << "the objects or their ids part at frame " << frame;
        }
        if (std::string(c.model) == "perfect")
        {
            EXPECT_EQ(ahead.won, (std::vector<bool>{true, true, true}));
        }
        for (bool won : ahead.won)
            lost = lost || !won;
    }
    EXPECT_TRUE(lost) << "a lost level's restart is covered too";
}
} // namespace
