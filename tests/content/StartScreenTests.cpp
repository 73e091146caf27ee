// The screens before a run in the real levels: whichever way the first press starts the run (on PLAY once
// it shows, anywhere else, or during the splash), no menu and no splash is drawn over the running game.
#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"
#include "game/flow/Game.h"
#include "game/player/PlayerStateController.h"

#include "platform/ui/UiDrawItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using fusebolt_test::Harness;
using fusebolt_test::kContent;

// Loads a level, makes one press at a chosen moment and place, then steps the run and checks what
// the UI would draw. The fixture's helpers read the draw items collected after the latest tick, so
// a check depends on what reaches the screen, not on which objects are active. Ticks before the
// press select the situation: 2 frames for the splash, 60 for the main menu, each confirmed by an
// assertion before the tap.
enum class FirstPress
{
    OnPlay,
    Elsewhere,
    DuringSplash
};

// `name` becomes the last part of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there.
struct StartCase
{
    const char* name;
    int level;
    FirstPress press;
};

const StartCase kStartCases[] = {
    {"Level0OnPlay", 0, FirstPress::OnPlay},
    {"Level0Elsewhere", 0, FirstPress::Elsewhere},
    {"Level0DuringSplash", 0, FirstPress::DuringSplash},
    {"Level2OnPlay", 2, FirstPress::OnPlay},
    {"Level3Elsewhere", 3, FirstPress::Elsewhere},
    {"Level1DuringSplash", 1, FirstPress::DuringSplash},
};

class StartScreens : public ::testing::TestWithParam<StartCase>
{
protected:
    // Runs once, before the first fixture and its Harness member are constructed.
    static void SetUpTestSuite() { Tandrel::RegisterGameTypes(); }

    // Set before the test body loads a level, so every case starts from the same stored counter
    // whichever level it plays.
    void SetUp() override { game.Settings().SetInt("CurenetLevel", 1); }

    // The root counts as under itself; a null object gives false.
    bool IsUnder(const platform::SceneObject* object, const platform::SceneObject* root) const
    {
        for (; object; object = object->ParentObject())
            if (object == root)
                return true;
        return false;
    }

    // What of `root`'s subtree is drawn with any opacity this frame.
    std::vector<std::string> Drawn(const platform::SceneObject* root)
    {
        std::vector<platform::UiDrawItem> items;
        game.runtime.ui.CollectDrawItems(items);
        std::vector<std::string> drawn;
        for (const platform::UiDrawItem& item : items)
            if (item.color.a > 0.0f && IsUnder(item.object, root))
                drawn.push_back(item.object->Name());
        return drawn;
    }

    // Matches the button object itself, not its children, and gives a default rect when it has no
    // draw item.
    platform::Rect PlayRect()
    {
        std::vector<platform::UiDrawItem> items;
        game.runtime.ui.CollectDrawItems(items);
        for (const platform::UiDrawItem& item : items)
            if (item.object == game.Find("Play Button"))
                return item.screenRect;
        return {};
    }

    void Tap(platform::Vector2 at)
    {
        game.Press(at.x, at.y);
        // The tick between press and release puts them in separate frames, so a tap advances the
        // game by two.
        game.Tick();
        game.Release(at.x, at.y);
        game.Tick();
    }

    Harness game{kContent, 7};
};

TEST_P(StartScreens, NothingOfTheMenuOrSplashIsDrawnOnceTheRunStarts)
{
    const StartCase& c = GetParam();
    ASSERT_TRUE(game.Load(c.level));
    platform::SceneObject* play = game.Find("Play Button");
    platform::SceneObject* splash = game.Find("Intro Fade");
    ASSERT_TRUE(play && splash);
    auto* runner = game.World().FindWithTag("Player")->GetComponent<Tandrel::Runner::PlayerStateController>();

    if (c.press == FirstPress::DuringSplash)
    {
        game.Tick(2);
        ASSERT_FALSE(Drawn(splash).empty()) << "the splash shows at the start";
        Tap({270, 300});
    }
    else
    {
        game.Tick(60);
        ASSERT_EQ(Tandrel::Template00::Game::Instance()->State(), Tandrel::Template00::GameState::MainMenu);
        ASSERT_FALSE(Drawn(play).empty()) << "the menu shows its play button before the run";
        platform::Rect rect = PlayRect();
        // The centre: x 170 with width 200 gives 270.
        platform::Vector2 onPlay{rect.x + rect.width / 2, rect.y + rect.height / 2};
        Tap(c.press == FirstPress::OnPlay ? onPlay : platform::Vector2{270, 700});
    }
    // The states are members of the controller, so their addresses identify them. Without this
    // check the loop could pass on a run that never began.
    ASSERT_NE(runner->CurrentState(), &runner->startState) << "the first press starts the run";

    // Three seconds of the run, past the end of the splash and of the menu's animations.
    for (int frame = 0; frame < 180; ++frame)
    {
        // Checked before the tick, so frame 0 is the picture right after the tap. Comparing with
        // an empty list makes a failure print the names drawn.
        ASSERT_EQ(Drawn(play), std::vector<std::string>{}) << "play button drawn at frame " << frame;
        ASSERT_EQ(Drawn(splash), std::vector<std::string>{}) << "splash drawn at frame " << frame;
        game.Tick();
    }
}

std::string CaseName(const ::testing::TestParamInfo<StartCase>& c)
{
    return c.param.name;
}

// Yields names such as
// Levels/StartScreens.NothingOfTheMenuOrSplashIsDrawnOnceTheRunStarts/Level0OnPlay.
INSTANTIATE_TEST_SUITE_P(Levels, StartScreens, ::testing::ValuesIn(kStartCases), CaseName);
} // namespace
