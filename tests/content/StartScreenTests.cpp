// The screens before a run in the real levels: whichever way the first press starts the run (on PLAY once
// it shows, anywhere else, or during the splash), no menu and no splash is drawn over the running game;
// and on phones of every shape the steering hint keeps clear of the first gates and of the runner.
#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"
#include "game/dynamite/GateOperation.h"
#include "game/flow/Game.h"
#include "game/player/PlayerStateController.h"

#include "platform/camera/Camera.h"
#include "platform/ui/UiDrawItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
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

INSTANTIATE_TEST_SUITE_P(Levels, StartScreens, ::testing::ValuesIn(kStartCases), CaseName);

// The title card opens the launch only: the next level, or the same one again, opens straight onto its
// menu, and the game still walks through the intro to it.
TEST(LevelChange, TheNextSceneOpensWithoutTheTitleCard)
{
    Tandrel::RegisterGameTypes();
    Harness game{kContent, 7};
    game.Settings().SetInt("CurenetLevel", 1);
    auto splashDrawn = [&]
    {
        std::vector<platform::UiDrawItem> items;
        game.runtime.ui.CollectDrawItems(items);
        platform::SceneObject* splash = game.Find("Intro Fade");
        for (const platform::UiDrawItem& item : items)
            for (const platform::SceneObject* o = item.object; o; o = o->ParentObject())
                if (o == splash && item.color.a > 0.0f)
                    return true;
        return false;
    };
    ASSERT_TRUE(game.Load(0));
    game.Tick();
    EXPECT_TRUE(splashDrawn()) << "the launch opens on the title card";
    game.Tick(60);
    for (int next : {1, 1})
    {
        SCOPED_TRACE("load of level " + std::to_string(next));
        game.scenes.LoadScene(next);
        game.Tick();
        ASSERT_EQ(game.scenes.ActiveBuildIndex(), next);
        for (int frame = 0; frame < 60; ++frame)
        {
            ASSERT_FALSE(splashDrawn()) << "frame " << frame;
            game.Tick();
        }
        EXPECT_EQ(Tandrel::Template00::Game::Instance()->State(), Tandrel::Template00::GameState::MainMenu);
    }
}

struct PhoneCase
{
    const char* name;
    int width, height;
    int level;
};

// The shapes of phone the page is played on, upright and on its side, over the levels' first choices.
const PhoneCase kPhones[] = {
    {"Tall390x844Level0", 390, 844, 0},  {"Small360x640Level0", 360, 640, 0},
    {"Wide844x390Level0", 844, 390, 0},  {"Tall390x844Level1", 390, 844, 1},
    {"Small360x640Level2", 360, 640, 2}, {"Wide844x390Level3", 844, 390, 3},
};

void PrintTo(const PhoneCase& c, std::ostream* out)
{
    *out << c.name;
}

struct PixelBox
{
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
    bool Overlaps(const platform::Rect& r) const
    {
        return std::min(x1, r.x + r.width) > std::max(x0, r.x) &&
               std::min(y1, r.y + r.height) > std::max(y0, r.y);
    }
    std::string Text() const
    {
        return "(" + std::to_string(int(x0)) + ", " + std::to_string(int(y0)) + ") to (" +
               std::to_string(int(x1)) + ", " + std::to_string(int(y1)) + ")";
    }
};

class HintPlacement : public ::testing::TestWithParam<PhoneCase>
{
protected:
    static void SetUpTestSuite() { Tandrel::RegisterGameTypes(); }

    // A world box (centre, half size) on screen, in pixels from the bottom left.
    PixelBox OnScreen(platform::Vector3 centre, platform::Vector3 half)
    {
        const platform::Camera* camera = platform::Camera::Main(game.World());
        PixelBox b;
        for (int i = 0; i < 8; ++i)
        {
            platform::Vector3 corner =
                centre + platform::Vector3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                           i & 4 ? half.z : -half.z};
            platform::Vector3 v = camera->ViewportToScreenPoint(camera->WorldToViewportPoint(corner));
            b.x0 = std::min(b.x0, v.x), b.x1 = std::max(b.x1, v.x);
            b.y0 = std::min(b.y0, v.y), b.y1 = std::max(b.y1, v.y);
        }
        return b;
    }

    // The hint's text box and its hand while they are drawn at all; nothing once they are gone.
    std::vector<platform::Rect> HintDrawn()
    {
        std::vector<platform::UiDrawItem> items;
        game.runtime.ui.CollectDrawItems(items);
        std::vector<platform::Rect> out;
        for (const platform::UiDrawItem& item : items)
            if (item.color.a > 0.0f && item.object &&
                (item.object->Name() == "Steer Hint" || item.object->Name() == "Steer Hand"))
                out.push_back(item.screenRect);
        return out;
    }

    Harness game{kContent, 7};
};

// The first pair of gates is the first choice of the level: the hint is read before it and must not sit on
// the gates' numbers, nor on the runner it tells the player to steer.
TEST_P(HintPlacement, TheHintKeepsClearOfTheFirstGatesAndTheRunner)
{
    const PhoneCase& c = GetParam();
    game.Settings().SetInt("CurenetLevel", 1);
    game.input.SetScreen({c.width, c.height});
    ASSERT_TRUE(game.Load(c.level));
    float firstGateX = std::numeric_limits<float>::max();
    std::vector<platform::SceneObject*> gates;
    for (platform::SceneObject* o : fusebolt_test::AllObjects(game.World()))
        if (o->ActiveInHierarchy() && o->GetComponent<Tandrel::Quenby::GateOperation>())
            gates.push_back(o), firstGateX = std::min(firstGateX, o->GetTransform().Position().x);
    platform::SceneObject* runner = game.World().FindWithTag("Player");

    int shown = 0;
    // The menu, the press, and the first second of the run.
    for (int frame = 0; frame < 120; ++frame)
    {
        if (frame == 60)
            game.Press(c.width * 0.5f, c.height * 0.3f);
        game.Tick();
        for (const platform::Rect& hint : HintDrawn())
        {
            ++shown;
            for (platform::SceneObject* gate : gates)
            {
                platform::Vector3 p = gate->GetTransform().Position();
                if (p.x > firstGateX + 0.5f)
                    continue;
                // The panel with its number and the bundle on top.
                PixelBox box = OnScreen(p + platform::Vector3{0, 1.7f, 0}, {0.1f, 1.7f, 1.05f});
                ASSERT_FALSE(box.Overlaps(hint)) << "frame " << frame << ": the hint covers the gate at x "
                                                 << p.x << ", z " << p.z << " drawn at " << box.Text();
            }
            platform::Vector3 r = runner->GetTransform().Position();
            PixelBox body = OnScreen(r + platform::Vector3{0, 1.05f, 0}, {0.4f, 1.05f, 0.4f});
            ASSERT_FALSE(body.Overlaps(hint))
                << "frame " << frame << ": the hint covers the runner at " << body.Text();
        }
    }
    EXPECT_GT(shown, 60) << "the hint and its hand show on the menu";
}

INSTANTIATE_TEST_SUITE_P(Phones, HintPlacement, ::testing::ValuesIn(kPhones),
                         [](const ::testing::TestParamInfo<PhoneCase>& c)
                         { return std::string(c.param.name); });
} // namespace
