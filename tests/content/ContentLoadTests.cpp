// Every file of the game's content goes through the real loaders without a single problem: the build list,
// the four level scenes, every template, every resource and every animation asset.
#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using fusebolt_test::ContentNames;
using fusebolt_test::Harness;
using fusebolt_test::kContent;
using fusebolt_test::kLevelCount;

// Runs the game's content through the loaders and turns whatever they report into test failures.
// Problems arrive by three routes: the list a template or resource load fills, the animation
// system's own list, and error lines in the log, which ExpectNoErrors reads from a capture. The
// level tests load one scene per parameter and tick it, while the others walk a content folder by
// file name, so a newly added file is covered without touching the tests.
class ContentLoadTest : public ::testing::Test
{
protected:
    void SetUp() override { Tandrel::RegisterGameTypes(); }
    void ExpectNoErrors(const platform::LogCapture& log)
    {
        for (const auto& line : log.Messages(platform::LogLevel::Error))
            ADD_FAILURE() << line;
    }
    Harness game{kContent};
};

TEST_F(ContentLoadTest, BuildListNamesTheFourLevelsInOrder)
{
    ASSERT_TRUE(game.buildListLoaded);
    // Stops on a wrong count before the entries are compared one by one; index 0 must be
    // scenes/Level0.json.
    ASSERT_EQ(game.scenes.SceneCount(), kLevelCount);
    platform::Json build = fusebolt_test::ReadContentJson("build.json");
    for (int i = 0; i < kLevelCount; ++i)
        EXPECT_EQ(build["scenes"][i], "scenes/Level" + std::to_string(i) + ".json");
}

class LevelLoadTest : public ContentLoadTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(LevelLoadTest, LoadsAndRunsItsFirstSecondsWithoutAnError)
{
    // Declared before the load so that errors logged while the scene is being built are captured
    // too, not just those from the ticks.
    platform::LogCapture log;
    ASSERT_TRUE(game.Load(GetParam()));
    EXPECT_EQ(game.scenes.ActiveBuildIndex(), GetParam());
    // The intro, the spawners, the gates' signs and every animation asset the scene starts with.
    game.Tick(90);
    ExpectNoErrors(log);
    for (const auto& problem : game.runtime.animation.Problems())
        ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelLoadTest, ::testing::Range(0, kLevelCount),
                         [](const ::testing::TestParamInfo<int>& level)
                         { return "Level" + std::to_string(level.param); });

TEST_F(ContentLoadTest, EveryTemplateLoads)
{
    std::vector<std::string> names = ContentNames("templates");
    // An empty folder would let the loop pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        // A fresh list for each name, so no template's problems are reported again under the next
        // one.
        std::vector<std::string> problems;
        EXPECT_NE(game.content.Template(name, problems), nullptr) << name;
        for (const auto& p : problems)
            ADD_FAILURE() << p;
    }
}

TEST_F(ContentLoadTest, EveryResourceLoads)
{
    std::vector<std::string> names = ContentNames("resources");
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        std::vector<std::string> problems;
        EXPECT_NE(game.content.Resource(name, problems), nullptr) << name;
        for (const auto& p : problems)
            ADD_FAILURE() << p;
    }
}

TEST_F(ContentLoadTest, EveryAnimationAssetLoadsAndEveryClipIsPlayedBySomeController)
{
    platform::LogCapture log;
    std::set<std::string> played;
    for (const std::string& name : ContentNames("animation/controllers"))
    {
        auto controller = game.runtime.animation.Controller(name);
        ASSERT_NE(controller, nullptr) << name;
        // Collects clip names over all layers and states; a state without a clip is allowed and
        // adds nothing.
        for (const auto& layer : controller->Layers())
            for (const auto& state : layer.states)
                if (state.clip)
                    played.insert(state.clip->Name());
    }
    for (const std::string& name : ContentNames("animation/clips"))
    {
        EXPECT_NE(game.runtime.animation.Clip(name), nullptr) << name;
        // The file's stem is looked up among the names the clips give themselves, so the two must
        // agree for a clip to count as played.
        EXPECT_TRUE(played.count(name)) << "no controller plays the clip " << name;
    }
    // Read after both loops, so it covers problems from controllers and clips alike.
    for (const auto& problem : game.runtime.animation.Problems())
        ADD_FAILURE() << problem;
    ExpectNoErrors(log);
}
} // namespace
