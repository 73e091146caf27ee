// The intro and main menu screens through real scenes and frames: the fade hides and hands over to the
// menu, a finger on the play button starts the game, in the state machine's Exit-change-Enter order.
#include "tests/flow/RecordingController.h"
#include "tests/support/Harness.h"

#include "game/flow/FlowTypes.h"
#include "game/flow/Game.h"
#include "game/flow/MainMenuController.h"

#include "platform/ui/UiGroup.h"
#include "platform/ui/UiRect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace Tandrel::Template00;
using fusebolt_test::g_Calls;
using fusebolt_test::Harness;
using fusebolt_test::RecordingController;
using ::testing::ElementsAre;

namespace
{
// Writes what scene events tell it, and its own switching off, with the game state at that moment, to the
// same list the recording controllers write to.
class Notebook : public platform::Component
{
public:
    std::string label;

    void Note(std::string text) { g_Calls.push_back(text + " state=" + StateText()); }
    void OnDisable() override
    {
        if (!label.empty())
            Note(label + ".Off");
    }

    template <class B> static void Reflect(B& t)
    {
        t.Field("label", &Notebook::label).Method("Note", &Notebook::Note);
    }

private:
    static std::string StateText()
    {
        Game* game = Game::Instance();
        return game ? std::to_string(static_cast<int>(game->State())) : "none";
    }
};

class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFlowTypes();
        platform::TypeRegistry::Global().Register<RecordingController>("RecordingController");
        platform::TypeRegistry::Global().Register<Notebook>("Notebook");
        g_Calls.clear();
    }

    // Ticks until `note` has been written; returns the frames that took (-1 past `limit`).
    int TickUntil(const std::string& note, int limit = 120)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            game.Tick();
            for (const auto& call : g_Calls)
                if (call == note)
                    return frame;
        }
        return -1;
    }

    // A finger down on the play button in one frame and up in the next.
    void TapPlayButton()
    {
        platform::Vector2 centre =
            game.Find("PlayButton")->GetComponent<platform::UiRect>()->ScreenRect().Center();
        game.Press(centre.x, centre.y);
        game.Tick();
        game.Release(centre.x, centre.y);
        game.Tick();
    }

    Harness game{std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "screens"};
};

TEST_F(ScreenTest, TheFadeHidesIntoTheMainMenuAndThePlayButtonStartsTheGame)
{
    ASSERT_TRUE(game.Load(0));
    Game& g = *Game::Instance();
    platform::SceneObject& fade = *game.Find("Fade");
    game.Tick(7);
    ASSERT_EQ(g.State(), GameState::Intro);
    EXPECT_TRUE(g_Calls.empty());

    // The fade's 0.3 s hide ends about 18 frames later; its group's HidedEvent moves the game on.
    const int fadeFrames = TickUntil("fade.Hided state=1");
    EXPECT_GE(fadeFrames, 18);
    EXPECT_LE(fadeFrames, 19);
    EXPECT_THAT(g_Calls, ElementsAre("fade.Hided state=1", "fade.Off state=1"))
        << "the intro's Exit switches the overlay off before the state changes";
    EXPECT_EQ(g.State(), GameState::MainMenu);
    EXPECT_FALSE(fade.ActiveSelf());

    EXPECT_GT(TickUntil("play.Showed state=2"), 0) << "the main menu's Enter shows the play button";
    g_Calls.clear();
    TapPlayButton();
    EXPECT_THAT(g_Calls, ElementsAre("play.Click state=2", "game.Enter(2) state=3"));
    EXPECT_EQ(g.State(), GameState::Game);

    EXPECT_GT(TickUntil("play.Hided state=3"), 0) << "the main menu's Exit hides the play button";
    EXPECT_FALSE(fade.ActiveSelf()) << "the overlay stays off for good";
}

TEST_F(ScreenTest, ClicksOutsideTheMainMenuAreIgnored)
{
    ASSERT_TRUE(game.Load(0));
    Game& g = *Game::Instance();
    auto& menu = *game.Find("Menu")->GetComponent<MainMenuController>();
    game.Tick(7);
    menu.OnPlayButtonClick();
    EXPECT_EQ(g.State(), GameState::Intro);

    TickUntil("play.Showed state=2");
    TapPlayButton();
    ASSERT_EQ(g.State(), GameState::Game);
    g_Calls.clear();

    // The button is still fading out: a second tap does not click, and a click that did get through would
    // find the menu gone.
    TapPlayButton();
    menu.OnPlayButtonClick();
    game.Tick(30);
    EXPECT_THAT(g_Calls, ElementsAre("play.Hided state=3"));
    EXPECT_EQ(g.State(), GameState::Game);
}

TEST_F(ScreenTest, AFadeWithNothingToHideEntersTheMainMenuDuringTheIntrosEnter)
{
    ASSERT_TRUE(game.Load(1));
    Game& g = *Game::Instance();
    game.Tick(7);
    EXPECT_EQ(g.State(), GameState::MainMenu) << "in the very frame the intro began";
    EXPECT_THAT(g_Calls, ElementsAre("fade.Hided state=1", "fade.Off state=1"));
    EXPECT_FALSE(game.Find("Fade")->ActiveSelf());
    game.Tick();
    EXPECT_TRUE(game.Find("PlayButton")->GetComponent<platform::UiGroup>()->Interactable())
        << "the main menu's Enter has begun to show the play button";
}
} // namespace
