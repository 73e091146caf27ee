// The win and lose screens over real frames and scene loads: which scene comes next, what is reported,
// what the stored progress holds afterwards, and the two small screen helpers.
#include "tests/levelend/LevelEndGame.h"

#include "game/flow/FlowTypes.h"
#include "game/flow/HideUI.h"
#include "game/flow/LooseGameUI.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/WinTally.h"
#include "game/flow/WinUI.h"

#include "platform/animation/AnimationController.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tandrel::Template00;
using fusebolt_test::Harness;
using namespace levelend_test;
using Tandrel::Fusebolt::WinTally;
using Tandrel::Fusebolt::WinUI;
using Tandrel::Quenby::Player::LooseGameUI;

namespace
{
// Base for the screen tests. gtest builds a new instance for each test, so each test has its own
// harness on the fixture content, and SetUp registers the component types before a test loads its
// first scene. A test then usually loads a scene, shows a screen, taps a button and reads the
// active scene, the settings and the recorded calls.
class LevelEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFlowTypes();
        RegisterStandIns();
        // The list of starts is static and outlives a single test. Entries left from an earlier
        // test would break the exact sizes checked below.
        LevelCounterStandIn::Starts().clear();
    }

    void Tap(platform::Vector2 point) { levelend_test::Tap(game, point); }

    // Switches on the hidden screen and gives back its component. The reference belongs to the
    // loaded scene, so set fields through it before the tap that leaves the scene, not after.
    WinUI& ShowWinScreen()
    {
        platform::SceneObject* screen = game.Find("WinScreen");
        EXPECT_NE(screen, nullptr);
        screen->SetActive(true);
        game.Tick(); // its first frame wires the buttons
        return *screen->GetComponent<WinUI>();
    }

    void ShowLoseScreen()
    {
        game.Find("LoseScreen")->SetActive(true);
        game.Tick();
    }

    void ReachFinish() { game.Find("Player")->GetComponent<LevelCounterStandIn>()->ReachFinish(); }
    int Stored(const char* key) { return game.Settings().GetInt(key); }
    int Active() { return game.scenes.ActiveBuildIndex(); }

    // The "level_finish" events client A received, in order.
    std::vector<const platform::RecordingAnalyticsClientA::Call*> FinishEvents()
    {
        // The pointers lead into the client's own list of calls. Use them before that client is
        // cleared or records something more.
        std::vector<const platform::RecordingAnalyticsClientA::Call*> out;
        for (const auto& call : game.clientA.Calls())
            if (call.kind == platform::RecordedCallKind::Event && call.eventName == "level_finish")
                out.push_back(&call);
        return out;
    }

    platform::LogCapture m_QuietLog; // the screens' debug lines stay out of the test output
    // Declared after the log capture on purpose: members are built in order and destroyed in
    // reverse, so the capture covers the harness from its construction to its end.
    Harness game{kContent};
};

// The key must be present and hold a string. std::get throws on another type, so a value sent with
// the wrong type fails the test instead of being converted.
std::string TextOf(const platform::AnalyticsParams& params, const char* key)
{
    return std::get<std::string>(*params.Find(key));
}
// As strict as TextOf: only a 32-bit integer passes, so a number sent as the text "2" would throw.
int IntOf(const platform::AnalyticsParams& params, const char* key)
{
    return std::get<std::int32_t>(*params.Find(key));
}

TEST(NextBuildIndex, CyclesTheFourLevelScenesAndSendsAnythingHigherToTheFirst)
{
    // 3 is the last index that belongs to the cycle and wraps to 0. From 4 and 9 the answer is 0
    // too, not 5 or 10.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {9, 0}};
    for (auto [from, to] : cases)
        EXPECT_EQ(WinUI::NextBuildIndex(from), to) << "from " << from;
}

TEST_F(LevelEndTest, TheWinScreenLeavesEachSceneForTheNextBuildIndex)
{
    // The fixture's build list has five scenes, so index 4 shows that the bound is fixed, not the list's
    // size.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}};
    // Each pass loads its scene by index, so one wrong step does not shift the cases after it. A
    // bound taken from the list would send scene 3 to 4 instead of 0.
    for (auto [from, to] : cases)
    {
        ASSERT_TRUE(game.Load(from));
        ShowWinScreen();
        Tap(kNo);
        EXPECT_EQ(Active(), to) << "from " << from;
    }
}

TEST_F(LevelEndTest, FourWinsInARowFromAFreshStoreCountFiveLevelsAndComeBackToTheFirstScene)
{
    ASSERT_TRUE(game.Load(0));
    EXPECT_EQ(Stored(ProgressKeys::Level), 1) << "the first launch is set up";
    EXPECT_EQ(Stored(ProgressKeys::CurenetLevel), 1);
    for (int win = 0; win < 4; ++win)
    {
        // The finish must come before the tap, because the report reads the counter when the
        // button is clicked. In the first win the counter goes from 1 to 2 while the build index
        // is still 0.
        ReachFinish();
        ShowWinScreen().totalColectet = 10 * (win + 1);
        // Wins 0 and 2 use one button, wins 1 and 3 the other, so a difference between the two
        // would show in the totals or the scenes.
        Tap(win % 2 == 0 ? kNo : kWatchAds);
    }
    EXPECT_EQ(Stored(ProgressKeys::CurenetLevel), 5);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Stored(ProgressKeys::TotalScore), 10 + 20 + 30 + 40);

    const auto finishes = FinishEvents();
    ASSERT_EQ(finishes.size(), 4u);
    for (int win = 0; win < 4; ++win)
    {
        EXPECT_EQ(IntOf(finishes[win]->params, "level_number"), win) << "the build index";
        // The four reports carry 2, 3, 4 and 5, next to the level numbers 0, 1, 2 and 3.
        EXPECT_EQ(IntOf(finishes[win]->params, "level_count"), win + 2) << "raised at the finish";
    }
    const auto& starts = LevelCounterStandIn::Starts();
    // One start comes from the first load and one from each win. The fifth is scene 0 again, now
    // with the counter at 5, so coming back does not reset the progress.
    ASSERT_EQ(starts.size(), 5u);
    for (int scene = 0; scene < 5; ++scene)
        EXPECT_EQ(starts[scene].curenetLevel, scene + 1) << "scene " << scene;
}

TEST_F(LevelEndTest, AWinAddsItsCountToTheTotalBeforeTheNextSceneReadsIt)
{
    struct Case
    {
        int storedTotal, collected, expected;
    };
    const int kMax = std::numeric_limits<int>::max();
    // The last case would pass the largest int by 4. The expected total stops at that limit and
    // does not wrap to a negative number.
    const Case cases[] = {{0, 37, 37}, {100, 0, 100}, {50, 25, 75}, {kMax - 1, 5, kMax}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(game.Load(1));
        game.Settings().SetInt(ProgressKeys::TotalScore, c.storedTotal);
        // Cleared after the load, so the start of scene 1 is not counted and the single entry left
        // must be that of scene 2.
        LevelCounterStandIn::Starts().clear();
        ShowWinScreen().totalColectet = c.collected;
        Tap(kWatchAds);
        EXPECT_EQ(Stored(ProgressKeys::TotalScore), c.expected) << c.storedTotal << " + " << c.collected;
        ASSERT_EQ(LevelCounterStandIn::Starts().size(), 1u);
        EXPECT_EQ(LevelCounterStandIn::Starts()[0].buildIndex, 2);
        EXPECT_EQ(LevelCounterStandIn::Starts()[0].totalScore, c.expected)
            << "the next scene sees the new total";
    }
}

TEST_F(LevelEndTest, EitherButtonGivesOneReportOneAdditionAndOneLoad)
{
    for (platform::Vector2 button : {kWatchAds, kNo})
    {
        ASSERT_TRUE(game.Load(2));
        game.Settings().SetInt(ProgressKeys::TotalScore, 7);
        // These values are set after the load and no finish is reached, so the reports below must
        // show the counter as exactly 3.
        game.Settings().SetInt(ProgressKeys::CurenetLevel, 3);
        // Both clients are emptied so that what the scene load recorded does not mix with the
        // calls made by the tap.
        game.clientA.Clear();
        game.clientB.Clear();
        LevelCounterStandIn::Starts().clear();
        WinUI& win = ShowWinScreen();
        win.totalColectet = 5;
        // Opened after the screen's first frame, so the count of "NEXT LEVEL" covers the press and
        // the release only.
        platform::LogCapture log;
        game.Press(button.x, button.y);
        game.Tick();
        game.Release(button.x, button.y);
        game.Tick();

        ASSERT_EQ(FinishEvents().size(), 1u);
        const auto& a = *FinishEvents()[0];
        EXPECT_EQ(TextOf(a.params, "result"), "win");
        EXPECT_EQ(TextOf(a.params, "progress"), "100");
        EXPECT_EQ(IntOf(a.params, "level_number"), 2);
        EXPECT_EQ(IntOf(a.params, "level_count"), 3);
        // Client A gets typed values: integers for the numbers, a bool here, but text for the
        // progress.
        EXPECT_EQ(std::get<bool>(*a.params.Find("level_random")), true);
        ASSERT_EQ(game.clientB.Count(platform::RecordedCallKind::Event), 1u);
        for (const auto& b : game.clientB.Calls())
            if (b.kind == platform::RecordedCallKind::Event)
            {
                EXPECT_EQ(b.eventName, "level_finish");
                // Client B gets the same five entries, all as text. The whole set is compared, so
                // an extra or missing key fails as well.
                const platform::StringParams expected{{"level_number", "2"},
                                                      {"level_count", "3"},
                                                      {"result", "win"},
                                                      {"progress", "100"},
                                                      {"level_random", "true"}};
                EXPECT_EQ(b.params, expected);
            }
        EXPECT_EQ(log.Count("NEXT LEVEL"), 1);
        // 7 + 5 = 12. If the click were handled twice, the total would be 17.
        EXPECT_EQ(Stored(ProgressKeys::TotalScore), 12);
        EXPECT_EQ(LevelCounterStandIn::Starts().size(), 1u) << "one scene load";
        EXPECT_EQ(Active(), 3);
    }
}

TEST_F(LevelEndTest, ASecondWinCallWhileTheNextSceneIsPendingCountsNothing)
{
    ASSERT_TRUE(game.Load(0));
    game.Settings().SetInt(ProgressKeys::TotalScore, 0);
    WinUI& win = ShowWinScreen();
    win.totalColectet = 9;
    // Both calls run with no frame between them, so the load asked for by the first is still
    // waiting when the second arrives. The second must neither report nor add: the total is 9, not
    // 18.
    win.NextLevel();
    win.NextLevel(); // e.g. a scene that also wires the button to NextLevel
    game.Tick();
    EXPECT_EQ(FinishEvents().size(), 1u);
    EXPECT_EQ(Stored(ProgressKeys::TotalScore), 9);
    EXPECT_EQ(Active(), 1);
}

TEST(WinTallyMoved, NothingMovesDuringTheDelayThenEverythingArrivesByTheEnd)
{
    // With a wait of 0.6 s and a run of 1 s, the count is still whole at 0.6 s and has fully moved
    // at 1.6 s. Later times stay at 30 and do not overshoot.
    EXPECT_EQ(WinTally::Moved(30, 0.0f, 0.6f, 1.0f), 0);
    EXPECT_EQ(WinTally::Moved(30, 0.6f, 0.6f, 1.0f), 0);
    EXPECT_EQ(WinTally::Moved(30, 1.6f, 0.6f, 1.0f), 30);
    EXPECT_EQ(WinTally::Moved(30, 9.0f, 0.6f, 1.0f), 30);
    EXPECT_EQ(WinTally::Moved(0, 1.0f, 0.6f, 1.0f), 0);
    EXPECT_EQ(WinTally::Moved(-4, 1.0f, 0.6f, 1.0f), 0) << "a count below 0 brings nothing";
    EXPECT_EQ(WinTally::Moved(7, 0.1f, 0.0f, 0.0f), 7) << "no duration: at once";
    int last = 0;
    // The 121 samples cover 0 to 2 s: the wait, the run and 0.4 s after it. The moved part may
    // pause but must not shrink.
    for (int frame = 0; frame <= 120; ++frame)
    {
        const int moved = WinTally::Moved(1000, frame / 60.0f, 0.6f, 1.0f);
        EXPECT_GE(moved, last) << "frame " << frame;
        last = moved;
    }
}

TEST_F(LevelEndTest, TheWinScreenRunsTheCountIntoTheTotalAndStoresItOnlyWhenLeft)
{
    ASSERT_TRUE(game.Load(1));
    game.Settings().SetInt(ProgressKeys::TotalScore, 40);
    WinUI& win = ShowWinScreen();
    // Set after the screen's first frame, so the labels can only be right if the screen still
    // reads the field later.
    win.totalColectet = 30; // what the finale writes while the screen shows
    auto labelOf = [&](const char* name)
    { return std::stoi(game.Find(name)->GetComponent<platform::TextLabel>()->Text()); };

    game.Tick();
    EXPECT_EQ(labelOf("Count"), 30) << "the count stands still first, to be read";
    EXPECT_EQ(labelOf("Total"), 40);
    int lastCount = 30;
    bool sawBetween = false;
    for (int frame = 0; frame < 120; ++frame)
    {
        game.Tick();
        const int count = labelOf("Count");
        // What leaves one label must reach the other in the same frame: 30 + 40 at the start, 0 +
        // 70 at the end.
        EXPECT_EQ(count + labelOf("Total"), 70) << "frame " << frame << ": nothing is lost on the way";
        EXPECT_LE(count, lastCount) << "frame " << frame;
        // A jump from 30 straight to 0 would also keep the sum at 70, so a value in between has to
        // be seen at least once.
        sawBetween = sawBetween || (count > 0 && count < 30);
        lastCount = count;
    }
    EXPECT_TRUE(sawBetween) << "the count runs down, it does not jump";
    EXPECT_EQ(labelOf("Count"), 0);
    EXPECT_EQ(labelOf("Total"), 70);
    EXPECT_EQ(Stored(ProgressKeys::TotalScore), 40) << "the show stores nothing";

    Tap(kNo);
    // The button adds the 30 to the stored 40. Adding it to the 70 already shown would give 100.
    EXPECT_EQ(Stored(ProgressKeys::TotalScore), 70) << "the button stores the win, as before";
}

TEST_F(LevelEndTest, TheWinScreenStartsItsAnimationWhenItFirstShows)
{
    ASSERT_TRUE(game.Load(0));
    auto* animation = game.Find("WinScreen")->GetComponent<platform::AnimationController>();
    ASSERT_NE(animation, nullptr);
    // The controller is off while the screen is hidden, so the check after showing proves that
    // showing it made the change.
    EXPECT_FALSE(animation->Enabled());
    game.Tick(5);
    ShowWinScreen();
    EXPECT_TRUE(animation->Enabled());
    game.Tick(10);
    EXPECT_GT(animation->GetCurrentStateInfo().normalizedTime, 0.0f) << "it plays";
}

TEST_F(LevelEndTest, ALossRestartsTheSameSceneAndChangesNoSetting)
{
    ASSERT_TRUE(game.Load(2));
    game.Settings().SetInt(ProgressKeys::CurenetLevel, 2);
    game.Settings().SetInt(ProgressKeys::TotalScore, 40);
    // The whole file is compared as text, so a write that changes any key shows, not just the two
    // set above. It is read after those two are set.
    const std::string storedBefore = fusebolt_test::ReadFile(game.Settings().File());
    LevelCounterStandIn::Starts().clear();
    game.clientA.Clear();
    game.clientB.Clear();

    ShowLoseScreen();
    Tap(kRestart);

    EXPECT_EQ(Active(), 2);
    ASSERT_EQ(LevelCounterStandIn::Starts().size(), 1u) << "the level starts again";
    EXPECT_EQ(LevelCounterStandIn::Starts()[0].curenetLevel, 2);
    EXPECT_EQ(LevelCounterStandIn::Starts()[0].totalScore, 40);
    EXPECT_EQ(fusebolt_test::ReadFile(game.Settings().File()), storedBefore) << "no setting was written";

    ASSERT_EQ(FinishEvents().size(), 1u);
    const auto& a = *FinishEvents()[0];
    // The clients get different words for the same loss: "luse" for client A, "restart" for client
    // B. Each is checked as it is sent.
    EXPECT_EQ(TextOf(a.params, "result"), "luse");
    EXPECT_EQ(TextOf(a.params, "progress"), "100");
    EXPECT_EQ(IntOf(a.params, "level_count"), 2) << "the same count as the level's start";
    for (const auto& b : game.clientB.Calls())
        if (b.kind == platform::RecordedCallKind::Event)
        {
            const platform::StringParams expected{{"level_number", "2"},
                                                  {"level_count", "2"},
                                                  {"result", "restart"},
                                                  {"progress", "100"},
                                                  {"level_random", "true"}};
            EXPECT_EQ(b.params, expected);
        }
    // The loop above would also pass with no event at all, so the count makes sure there was
    // exactly one.
    EXPECT_EQ(game.clientB.Count(platform::RecordedCallKind::Event), 1u);
}

TEST_F(LevelEndTest, EnabledLoseScreensAreInTheSharedLoseEventUntilTheyGo)
{
    ASSERT_TRUE(game.Load(0));
    // The event is static and shared by all lose screens, so the test compares with the count it
    // finds and does not assume 0.
    const int before = LooseGameUI::LooseEvent.ListenerCount();
    ShowLoseScreen();
    EXPECT_EQ(LooseGameUI::LooseEvent.ListenerCount(), before + 1);
    LooseGameUI::LooseEvent.Invoke(); // nothing in the game raises it; its entry does nothing
    auto* screen = game.Find("LoseScreen")->GetComponent<LooseGameUI>();
    screen->SetEnabled(false);
    EXPECT_EQ(LooseGameUI::LooseEvent.ListenerCount(), before);
    screen->SetEnabled(true);
    EXPECT_EQ(LooseGameUI::LooseEvent.ListenerCount(), before + 1);
    // The load is carried out in the next frame, which discards the old scene. After that Tick the
    // screen pointer must not be used.
    game.scenes.LoadScene(0);
    game.Tick();
    EXPECT_EQ(LooseGameUI::LooseEvent.ListenerCount(), before) << "a discarded screen leaves the list";
}

TEST_F(LevelEndTest, ThePlainRestartGoesToTheFirstSceneWithoutReportOrSetting)
{
    // Starting from 3 and 4 shows the move to scene 0. Starting from 0 still checks that nothing
    // is reported or stored.
    for (int from : {0, 3, 4})
    {
        ASSERT_TRUE(game.Load(from));
        game.Settings().SetInt(ProgressKeys::CurenetLevel, 4);
        const std::string storedBefore = fusebolt_test::ReadFile(game.Settings().File());
        game.clientA.Clear();
        game.clientB.Clear();
        game.Tick(); // its first frame wires the button
        Tap(kMenuRestart);
        EXPECT_EQ(Active(), 0) << "from " << from;
        EXPECT_TRUE(game.clientA.Calls().empty());
        EXPECT_EQ(game.clientB.Count(platform::RecordedCallKind::Event), 0u);
        EXPECT_EQ(fusebolt_test::ReadFile(game.Settings().File()), storedBefore);
    }
}
} // namespace

namespace
{
TEST_F(LevelEndTest, HideUIClearsTheImagesAndLabelsOfItsActiveSubtreeOnly)
{
    ASSERT_TRUE(game.Load(0));
    platform::World& world = game.World();
    // The tree is Panel with Title and Hidden below it, Icon under Title and UnderHidden under
    // Hidden. This puts graphics at three depths, on both an active and an inactive branch.
    platform::SceneObject& root = world.CreateObject("Panel");
    auto& rootImage = root.AddComponent<platform::UiImage>();
    platform::SceneObject& title = world.CreateObject("Title", &root.GetTransform());
    auto& titleLabel = title.AddComponent<platform::TextLabel>();
    platform::SceneObject& icon = world.CreateObject("Icon", &title.GetTransform());
    auto& iconImage = icon.AddComponent<platform::UiImage>();
    auto& iconLabel = icon.AddComponent<platform::TextLabel>();
    platform::SceneObject& hidden = world.CreateObject("Hidden", &root.GetTransform());
    auto& hiddenImage = hidden.AddComponent<platform::UiImage>();
    platform::SceneObject& underHidden = world.CreateObject("UnderHidden", &hidden.GetTransform());
    auto& underHiddenLabel = underHidden.AddComponent<platform::TextLabel>();
    // UnderHidden is not switched off itself. It counts as inactive only through its parent, so
    // the walk has to stop at Hidden.
    hidden.SetActive(false);
    const platform::Color tint{0.2f, 0.4f, 0.6f, 0.8f};
    for (platform::UiGraphic* g : std::initializer_list<platform::UiGraphic*>{
             &rootImage, &titleLabel, &iconImage, &iconLabel, &hiddenImage, &underHiddenLabel})
        g->SetColor(tint);
    // Added last, so the tree is complete and tinted before the component has its first frame.
    root.AddComponent<HideUI>();

    platform::LogCapture log;
    game.Tick();
    // Icon carries an image and a label but counts once, so the number is 3 although four graphics
    // are cleared.
    EXPECT_TRUE(log.Contains("3")) << "the panel, the title and the icon";
    for (platform::UiGraphic* g :
         std::initializer_list<platform::UiGraphic*>{&rootImage, &titleLabel, &iconImage, &iconLabel})
        EXPECT_EQ(g->GetColor(), platform::Color::Clear()) << g->Object().Name();
    EXPECT_EQ(hiddenImage.GetColor(), tint) << "inactive descendants are left alone";
    EXPECT_EQ(underHiddenLabel.GetColor(), tint);

    platform::SceneObject& later = world.CreateObject("Later", &root.GetTransform());
    auto& laterLabel = later.AddComponent<platform::TextLabel>();
    laterLabel.SetColor(tint);
    // Hidden is active in this second frame and keeps its tint, so the clearing is done once and
    // not repeated each frame.
    hidden.SetActive(true);
    game.Tick();
    EXPECT_EQ(laterLabel.GetColor(), tint) << "nothing added later is touched";
    EXPECT_EQ(hiddenImage.GetColor(), tint);
}
} // namespace
