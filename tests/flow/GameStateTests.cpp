// The game state machine through real scenes: the start routine, Exit-change-Enter order, nested changes.
#include "tests/flow/RecordingController.h"
#include "tests/support/Harness.h"

#include "game/flow/FlowTypes.h"
#include "game/flow/Game.h"

#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

using namespace Tandrel::Template00;
using fusebolt_test::g_Calls;
using fusebolt_test::Harness;
using fusebolt_test::RecordingController;

namespace
{
// The fixture drives Game through loaded scenes whose controllers append to the global g_Calls,
// and the tests compare that log with the state. In an entry such as "menu.Enter(1) state=2", the
// bracketed number is the state being left and the last one is the state Game already reports
// during Enter. The log is shared by all tests in the process, so SetUp empties it before each
// one.
class GameStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFlowTypes();
        platform::TypeRegistry::Global().Register<RecordingController>("RecordingController");
        g_Calls.clear();
    }
    Harness game{std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content"};
};

TEST_F(GameStateTest, EntersIntroOnlyAfterATenthOfASecondOfGameTime)
{
    ASSERT_TRUE(game.Load(0));
    Game* instance = Game::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->State(), GameState::None);
    // Start runs in the first frame at t = 1/60; the wait ends at 7/60.
    game.Tick(6);
    EXPECT_EQ(instance->State(), GameState::None);
    EXPECT_TRUE(g_Calls.empty());
    game.Tick();
    EXPECT_EQ(instance->State(), GameState::Intro);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"none.Exit", "intro.Enter(0) state=1"}))
        << "the None entry is told it is left; the first Intro entry wins over the repeated key";
}

TEST_F(GameStateTest, SlowedTimeDelaysTheIntro)
{
    ASSERT_TRUE(game.Load(0));
    // The scale is set before the first tick, so the frame in which Start runs is slowed too.
    // Twelve ticks give 12/120 s, a full tenth, but the wait began one tick in and needs a
    // thirteenth.
    game.engine.GetTime().SetTimeScale(0.5f);
    // Start at 1/120 s of game time; the wait ends at 13/120.
    game.Tick(12);
    EXPECT_EQ(Game::Instance()->State(), GameState::None);
    game.Tick();
    EXPECT_EQ(Game::Instance()->State(), GameState::Intro);
}

TEST_F(GameStateTest, ChangesRunExitThenChangeThenEnterAndRepeatsDoNothing)
{
    ASSERT_TRUE(game.Load(0));
    Game& g = *Game::Instance();
    g.SetState(GameState::MainMenu);
    // Asking for the current state again runs neither Exit nor Enter, so the log below holds a
    // single pair.
    g.SetState(GameState::MainMenu);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"none.Exit", "menu.Enter(0) state=2"}));
    EXPECT_NE(g.StateController(), nullptr);
    g.SetState(GameState::Game);
    EXPECT_EQ(g.State(), GameState::Game) << "a state without a controller is still entered";
    EXPECT_EQ(g.StateController(), nullptr);
    // Only the old controller's Exit is logged, since the new state has nobody to receive Enter.
    EXPECT_EQ(g_Calls.back(), "menu.Exit");
}

TEST_F(GameStateTest, DestroyedControllerIsSkipped)
{
    ASSERT_TRUE(game.Load(0));
    // Destroyed before the first tick, while the state is still None. The change to Intro then
    // logs none.Exit alone, and the repeated Intro key does not step in. The later menu.Enter(1)
    // shows that Intro was entered all the same.
    game.World().DestroyImmediate(*game.Find("intro"));
    Game::Instance()->SetState(GameState::Intro);
    Game::Instance()->SetState(GameState::MainMenu);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"none.Exit", "menu.Enter(1) state=2"}));
}

TEST_F(GameStateTest, AChangeInsideEnterRunsCompletelyBeforeTheOuterReturns)
{
    // In this scene the intro controller asks for MainMenu from within its own Enter. The inner
    // change runs intro.Exit and menu.Enter before the outer SetState returns, and the outer call
    // does not set the state back to Intro.
    ASSERT_TRUE(game.Load(2));
    Game::Instance()->SetState(GameState::Intro);
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"intro.Enter(0) state=1", "intro.Exit", "menu.Enter(1) state=2"}));
    EXPECT_EQ(Game::Instance()->State(), GameState::MainMenu);
}

TEST_F(GameStateTest, ANewSceneBringsANewInstanceStartingOver)
{
    ASSERT_TRUE(game.Load(0));
    game.Tick(10);
    Game* first = Game::Instance();
    EXPECT_EQ(first->State(), GameState::Intro);
    game.scenes.LoadScene(1);
    game.Tick();
    Game* second = Game::Instance();
    ASSERT_NE(second, nullptr);
    // The old pointer is only compared from here on, not dereferenced, because its scene has been
    // replaced.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->State(), GameState::None);
    // Seven ticks are one frame for Start plus six for the wait, so they suffice even if Start has
    // not yet run.
    game.Tick(7);
    EXPECT_EQ(second->State(), GameState::Intro);
    // The name intro2 shows that the call reached the new scene's controller, and the 0 that it
    // came from None.
    EXPECT_EQ(g_Calls.back(), "intro2.Enter(0) state=1");
}

TEST_F(GameStateTest, InstanceReadsNoneOnceItsObjectIsGone)
{
    ASSERT_TRUE(game.Load(0));
    game.World().DestroyImmediate(*game.Find("Game"));
    // The accessor gives null after the destruction, so callers can test for it instead of holding
    // a stale pointer.
    EXPECT_EQ(Game::Instance(), nullptr);
}

TEST_F(GameStateTest, TheControllerTableIsWrittenBackAsTheArrayItWasReadFrom)
{
    ASSERT_TRUE(game.Load(0));
    platform::Json written = platform::WriteObjects({game.Find("Game")});
    const platform::Json& values = written["objects"][0]["components"][0]["m_Controllers"]["values"];
    // Three live entries and one empty slot make four. Keeping the slot leaves the other entries
    // at the positions they were read from.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0]["m_Key"], "None");
    // A controller is written as a reference made of its object's name and its registered type
    // name.
    EXPECT_EQ(values[1]["m_Value"], "#intro/RecordingController");
    EXPECT_EQ(values[2]["m_Key"], "MainMenu");
    EXPECT_TRUE(values[3].is_null()) << "the dropped repeat is an empty slot";
}
} // namespace
