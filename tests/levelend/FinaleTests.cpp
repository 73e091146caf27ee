// The finale over real frames: the end-of-level transfer ticks, the tier a count picks, the rig's and the
// rain's timing, the detonation steps, the props' random offsets, and a whole level end from the finish
// line to the next scene.
#include "tests/levelend/LevelEndGame.h"

#include "game/dynamite/AnimationBoom.h"
#include "game/dynamite/DynamiteTypes.h"
#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/WinUI.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace levelend_test;
using fusebolt_test::Harness;
using Tandrel::Fusebolt::AnimationBoom;
using Tandrel::Fusebolt::DynomiteColectorController;
using Tandrel::Fusebolt::FinalBadaBoom;
using Tandrel::Fusebolt::WinUI;
namespace ProgressKeys = Tandrel::Template00::ProgressKeys;

namespace
{
// Runs the finale scene frame by frame and checks the chain at a level's end: the finish line
// starts a transfer that ticks, the ticks call the finale with the stick count, the first count
// picks a rig, and that rig's detonation steps break the walls and at last show the win screen.
// Some tests let the character run into the line; others keep it still and call one link of the
// chain directly. LoadFinale or an own Load has to come first, because the helpers look objects up
// by name in the loaded scene. Timing checks depend on m_Frame, the length of each frame.
const char* const kRigs[] = {"RigOne", "RigTwo", "RigThree", "RigFour", "RigFive"};

// Holds the game harness and short ways to the scene's main components. The accessors look their
// object up on each call, so they still fit after a test loads the scene again for its next case.
class FinaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tandrel::Fusebolt::RegisterDynamiteTypes();
        RegisterStandIns();
        LevelCounterStandIn::Starts().clear();
    }

    // Loads the finale scene with the character holding `count` sticks; `running` lets it run into the
    // finish line, else it stands still and the test drives the finale itself.
    void LoadFinale(int count, bool running)
    {
        // Has to be set before the load. On level 1 the character would start with five extra
        // sticks and the counts passed in would be off.
        game.Settings().SetInt(ProgressKeys::CurenetLevel, 3); // no starter gift
        ASSERT_TRUE(game.Load(kFinaleScene));
        Find("Player").GetComponent<FinishStandIn>()->speed = running ? 6.0f : 0.0f;
        // One frame lets the loaded components start before the sticks are handed over; the speed
        // is set before it, so a character meant to stand still does not take a step.
        game.Tick(1, m_Frame);
        Inventory().PickUpDynomite(count, true);
    }

    platform::SceneObject& Find(const std::string& name)
    {
        platform::SceneObject* o = game.Find(name);
        if (!o)
            ADD_FAILURE() << "no " << name;
        return *o;
    }
    DynomiteColectorController& Inventory()
    {
        return *Find("Player").GetComponent<DynomiteColectorController>();
    }
    FinalBadaBoom& Finale() { return *Find("Vault").GetComponent<FinalBadaBoom>(); }
    WinUI& WinScreen() { return *Find("WinScreen").GetComponent<WinUI>(); }
    platform::AnimationController& Controller(const std::string& name)
    {
        return *Find(name).GetComponent<platform::AnimationController>();
    }
    // Counts the objects named prefix0 to prefix(count - 1) whose renderer is on, so
    // Shown("Stick", 10) looks at Stick0 to Stick9. An object with its renderer off still exists,
    // and each name asked for has to be in the scene.
    int Shown(const std::string& prefix, int count)
    {
        int shown = 0;
        for (int i = 0; i < count; ++i)
            shown += Find(prefix + std::to_string(i)).GetComponent<platform::Renderer>()->Enabled() ? 1 : 0;
        return shown;
    }
    // The active rigs, by name.
    std::vector<std::string> ActiveRigs()
    {
        // Filled in the order of kRigs. Comparing the whole list with one name proves both that
        // this rig is active and that the other four are not.
        std::vector<std::string> out;
        for (const char* rig : kRigs)
            if (Find(rig).ActiveSelf())
                out.push_back(rig);
        return out;
    }
    // Ticks until `done` holds (at most `limit` frames); false when it never did.
    template <class F> bool TickUntil(F done, int limit = 1200)
    {
        // The condition is tested before each tick, so nothing runs when it already holds, and
        // once more after the last one. Callers that measure time rely on this: the clock still
        // stands at the first frame in which the condition was true. The default limit is 20 s of
        // game time at 60 frames a second.
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            game.Tick(1, m_Frame);
        }
        return done();
    }
    double Now() { return game.engine.GetTime().GameTime(); }

    platform::LogCapture m_QuietLog; // the screens' debug lines stay out of the test output
    // Tests that need round numbers set it before loading, since LoadFinale already ticks with it.
    float m_Frame = 1.0f / 60.0f;
    Harness game{kContent};
};

// ---- The transfer --------------------------------------------------------------------------------------

struct TransferCase
{
    int count;        // sticks when the character crosses the finish line
    int bundlesShown; // bundles on the backpack then (10 single sticks and 3 bundles in the fixture)
    int wallSticks;   // sticks the transfer puts on the wall
    int finaleTick;   // the tick after Final() that first calls the finale
};

TEST_F(FinaleTest, TheTransferMovesOneBundlePerTickThenFeedsTheFinaleAtEveryTick)
{
    // With 12 sticks two bundles show; the line takes one, tick 1 puts the other on the wall, and
    // tick 2 finds none left and calls the finale. With 7 the line takes the only bundle and with
    // 3 there was none, so for both the finale starts at tick 1 with an empty wall.
    const TransferCase cases[] = {{3, 0, 0, 1}, {7, 1, 0, 1}, {12, 2, 1, 2}};
    m_Frame = 0.02f; // three frames gather 0.06 s: a tick every third frame, the extra 0.01 s dropped
    for (const TransferCase& c : cases)
    {
        SCOPED_TRACE("count " + std::to_string(c.count));
        LoadFinale(c.count, true);
        EXPECT_EQ(Shown("Bundle", 3), c.bundlesShown);

        // Final() sets this flag, so the loop stops at the frame the transfer begins and the ticks
        // below can be counted from there.
        ASSERT_TRUE(TickUntil([&] { return Inventory().needTurnOffVis; }))
            << "the finish animation calls Final()";
        EXPECT_FALSE(Find("Counter").GetComponent<platform::TextLabel>()->Enabled()) << "hidden at the line";
        EXPECT_EQ(Shown("Stick", 10), 0);
        EXPECT_EQ(Shown("Bundle", 3), c.bundlesShown > 0 ? c.bundlesShown - 1 : 0)
            << "the line takes one bundle";
        EXPECT_TRUE(Find("TNTControlBox").ActiveSelf());

        for (int tick = 1; tick <= 4; ++tick)
        {
            // Two frames hold 0.04 s, short of a tick, so StarBoom can only be true here if an
            // earlier tick called the finale. The third frame completes the tick.
            game.Tick(2, m_Frame);
            const float before = Finale().StateT();
            EXPECT_EQ(Finale().StarBoom(), tick > c.finaleTick) << "two frames into tick " << tick;
            game.Tick(1, m_Frame);
            EXPECT_EQ(Finale().StarBoom(), tick >= c.finaleTick) << "tick " << tick;
            // A call adds one frame's 0.02 s, not the 0.06 s since the call before, so StateT runs
            // at a third of real time.
            EXPECT_NEAR(Finale().StateT() - before, tick >= c.finaleTick ? 0.02f : 0.0f, 1e-5f)
                << "each tick from the finale's start adds one frame time, tick " << tick;
            EXPECT_EQ(Shown("WallStick", 3), c.wallSticks) << "tick " << tick;
        }
        EXPECT_EQ(Shown("Bundle", 3), 0);
        // The finale gets the full number of sticks, not what was left after the bundles moved.
        EXPECT_EQ(Finale().ColectedTNT(), c.count);
    }
}

// ---- The tier ------------------------------------------------------------------------------------------

TEST_F(FinaleTest, TheFirstCountPicksTheTierAndLaterCountsOnlyChangeTheNumber)
{
    // Counts either side of each threshold, and 0 (a run that picked nothing up).
    const std::pair<int, int> cases[] = {{0, 1},   {69, 1},  {70, 2},  {89, 2},  {90, 3},
                                         {109, 3}, {110, 4}, {129, 4}, {130, 5}, {131, 5}};
    for (auto [count, tier] : cases)
    {
        SCOPED_TRACE("count " + std::to_string(count));
        // kRigs stands in tier order, and tiers count from 1.
        const char* rig = kRigs[tier - 1];
        EXPECT_EQ(FinalBadaBoom::TierFor(count), tier);
        // A fresh scene for each count, because a finale keeps its first tier. The character holds
        // nothing; the count goes straight to FinalBoom.
        LoadFinale(0, false);
        platform::SceneObject& camera = Find("FinalCam");
        // Taken before the call, which hangs the camera under the rig. A new parent must not move
        // the camera, or the view would jump.
        const platform::Vector3 cameraAt = camera.GetTransform().Position();
        EXPECT_TRUE(ActiveRigs().empty());
        EXPECT_EQ(Finale().ChosenTier(), 0);

        Finale().FinalBoom(count);
        EXPECT_EQ(Finale().ChosenTier(), tier);
        EXPECT_EQ(ActiveRigs(), std::vector<std::string>{rig});
        platform::Transform& rigTransform = Find(rig).GetTransform();
        EXPECT_EQ(camera.GetComponent<platform::VirtualCamera>()->Follow(), &rigTransform);
        EXPECT_EQ(camera.GetTransform().Parent(), &rigTransform);
        EXPECT_NEAR((camera.GetTransform().Position() - cameraAt).Magnitude(), 0.0f, 1e-4f)
            << "kept in place";
        EXPECT_EQ(WinScreen().totalColectet, count);
        EXPECT_EQ(Find("Count").GetComponent<platform::TextLabel>()->Text(), std::to_string(count));

        // A shift of 100 lands in another tier for each count in the table without going below
        // zero: 0 becomes 100, which is tier 3, and 109 becomes 9, which is tier 1. A finale that
        // chose again would therefore be caught.
        const int later = count < 100 ? count + 100 : count - 100;
        Finale().FinalBoom(later);
        EXPECT_EQ(ActiveRigs(), std::vector<std::string>{rig}) << "the tier stays";
        EXPECT_EQ(Finale().ChosenTier(), tier);
        EXPECT_EQ(WinScreen().totalColectet, later);
        EXPECT_EQ(Find("Count").GetComponent<platform::TextLabel>()->Text(), std::to_string(later));
    }
}

TEST_F(FinaleTest, TheRigAnimatesOneAndAHalfSecondsAfterTheFirstCallAndTheMoneyRainsAtTwo)
{
    LoadFinale(0, false);
    auto& rig = Controller("RigTwo");
    auto& rain = *Find("MoneyRain").GetComponent<platform::ParticleEffect>();
    // Read before the call, as both waits are counted from it.
    const double start = Now();
    Finale().FinalBoom(75);
    EXPECT_TRUE(Find("RigTwo").ActiveSelf());
    EXPECT_FALSE(rig.Enabled()) << "active but still until its wait is over";

    ASSERT_TRUE(TickUntil([&] { return rig.Enabled(); }));
    // The wait can only end on a frame, so the rig may start up to one frame late but not early;
    // the small allowance covers rounding in the summed time.
    EXPECT_GE(Now() - start, 1.5 - 1e-6);
    EXPECT_LT(Now() - start, 1.5 + m_Frame);
    for (const char* other : kRigs)
        EXPECT_TRUE(Controller(other).Enabled()) << "all five are enabled; only the active one plays";
    EXPECT_FALSE(rain.IsPlaying());

    ASSERT_TRUE(TickUntil([&] { return rain.IsPlaying(); }));
    // Still measured from the first call: the rain comes half a second after the rig starts, not
    // two seconds after it.
    EXPECT_GE(Now() - start, 2.0 - 1e-6);
    EXPECT_LT(Now() - start, 2.0 + m_Frame);
}

TEST_F(FinaleTest, TheFinishedLineComesOnceTheCallsFrameTimesPassHalfASecond)
{
    m_Frame = 0.02f;
    LoadFinale(0, false);
    // With no sticks there are no bundles to move, so the transfer's first tick already calls the
    // finale.
    Inventory().Final();
    platform::LogCapture log;
    int calls = 0;
    double firstCall = -1.0;
    while (calls < 24) // 24 calls hold 0.48 s of frame time
    {
        // A call shows only as a rise of StateT, so frames between two calls leave the counter
        // alone.
        const float before = Finale().StateT();
        game.Tick(1, m_Frame);
        if (Finale().StateT() > before)
        {
            ++calls;
            if (firstCall < 0)
                firstCall = Now();
        }
    }
    EXPECT_EQ(log.Count("IS FINAl"), 0);
    // The 24 calls span 23 gaps of 0.06 s, about 1.38 s. That no line has come yet shows that the
    // limit is held against the summed frame times, not the clock.
    EXPECT_GT(Now() - firstCall, 0.5) << "the calls are 0.06 s apart, so far more time has passed";
    // Waiting past 0.51 rather than 0.5 keeps the check away from the twenty-fifth call, where a
    // float sum of 0.02 steps may fall on either side of one half.
    ASSERT_TRUE(TickUntil([&] { return Finale().StateT() > 0.51f; }));
    EXPECT_GE(log.Count("IS FINAl"), 1);

    // Each line starts a LoadNext, which puts the finale's count back on the win screen 0.5 s later.
    WinScreen().totalColectet = -1;
    game.Tick(1, m_Frame);
    // Only an upper bound is checked below: a LoadNext started by an earlier line may already be
    // part way through its wait and write the count sooner. The -1 is a value no count has, so the
    // change to 0 is sure to be seen.
    const double setAt = Now();
    ASSERT_TRUE(TickUntil([&] { return WinScreen().totalColectet == 0; }));
    EXPECT_LE(Now() - setAt, 0.5 + m_Frame);
}

// ---- The detonation steps ------------------------------------------------------------------------------

TEST_F(FinaleTest, EachDetonationStepBlowsItsWallShowsItsLabelAndShakesTheView)
{
    LoadFinale(0, false);
    game.Tick(1, m_Frame);
    auto& boom = *Find("RigOne").GetComponent<AnimationBoom>();
    // Walls, effects and labels are numbered from 1 to match the steps, while the wall sticks
    // start at 0.
    auto wall = [&](int i) -> platform::Breakable&
    { return *Find("Wall" + std::to_string(i)).GetComponent<platform::Breakable>(); };
    auto effectPlays = [&](int i)
    { return Find("Boom" + std::to_string(i)).GetComponent<platform::ParticleEffect>()->IsPlaying(); };
    auto labelOn = [&](int k) { return Controller("X" + std::to_string(k)).Enabled(); };
    auto impulses = [&] { return game.runtime.cameras.ActiveImpulseCount(); };
    // Two of the three sticks are switched on, so that finding none after the first step means the
    // step hid them.
    for (int i = 0; i < 3; ++i)
        Find("WallStick" + std::to_string(i)).GetComponent<platform::Renderer>()->SetEnabled(i < 2);

    // No frame runs from here to the end of the test, so no impulse can fade and each step must
    // raise the number by exactly one.
    const size_t before = impulses();
    // The first wall uses pieces built beforehand and breaks at once; it is not activated, which
    // is the mark of a wall whose pieces are held together.
    boom.DetonateFirst();
    EXPECT_TRUE(wall(1).IsInitialised());
    EXPECT_TRUE(wall(1).HasFragments()) << "pre-built pieces";
    EXPECT_FALSE(wall(1).IsActivated());
    EXPECT_TRUE(wall(1).IsBroken());
    EXPECT_TRUE(effectPlays(1));
    EXPECT_EQ(Shown("WallStick", 3), 0) << "the transfer's sticks go with the first wall";
    EXPECT_EQ(impulses(), before + 1);
    EXPECT_FALSE(wall(2).IsInitialised());
    EXPECT_FALSE(labelOn(2));

    // The second wall works differently: its pieces are held in place with a connectivity check,
    // and the bomb frees only those in its reach. The test therefore asks for some loose fragments
    // rather than a fixed number.
    boom.DetonateSecond();
    EXPECT_TRUE(wall(2).IsActivated()) << "held pieces";
    EXPECT_TRUE(wall(2).HasConnectivityCheck());
    EXPECT_GT(wall(2).LooseFragmentCount(), 0) << "the bomb frees what it reaches";
    EXPECT_TRUE(effectPlays(2));
    EXPECT_TRUE(labelOn(2));
    EXPECT_EQ(impulses(), before + 2);

    // Steps 3 and 4 treat their walls like the first one and add a label. The next label must
    // still be off, so a step that ran ahead would show.
    for (int step = 3; step <= 4; ++step)
    {
        step == 3 ? boom.DetonateThird() : boom.DetonateFour();
        EXPECT_TRUE(wall(step).HasFragments()) << step;
        EXPECT_FALSE(wall(step).IsActivated()) << step;
        EXPECT_TRUE(wall(step).IsBroken()) << step;
        EXPECT_TRUE(effectPlays(step)) << step;
        EXPECT_TRUE(labelOn(step)) << step;
        EXPECT_FALSE(labelOn(step + 1)) << step;
    }
    EXPECT_EQ(impulses(), before + 4);
    EXPECT_FALSE(Controller("VaultGate").Enabled());

    // The last step breaks no wall here; it plays its effect and switches on the gate's
    // controller. The win screen is left to ShowUI, a separate call.
    boom.DetonateFive();
    EXPECT_TRUE(effectPlays(5));
    EXPECT_TRUE(Controller("VaultGate").Enabled()) << "the gate opens";
    EXPECT_TRUE(labelOn(5));
    EXPECT_EQ(impulses(), before + 5);
    EXPECT_FALSE(Find("WinScreen").ActiveSelf());
    boom.ShowUI();
    EXPECT_TRUE(Find("WinScreen").ActiveSelf());
}

TEST_F(FinaleTest, AWallThatIsAlreadyInitialisedIsNotPreparedAgain)
{
    LoadFinale(0, false);
    auto& boom = *Find("RigOne").GetComponent<AnimationBoom>();
    auto& first = *Find("Wall1").GetComponent<platform::Breakable>();
    auto& second = *Find("Wall2").GetComponent<platform::Breakable>();
    // Initialising both walls by hand makes the steps find them ready. DetonateSecond then skips
    // its own preparation, so wall 2 has no held pieces and the bomb breaks it as it does the
    // first.
    first.Initialise();
    second.Initialise();
    boom.DetonateFirst();
    boom.DetonateSecond();
    EXPECT_TRUE(first.IsBroken()) << "the bomb still breaks it";
    EXPECT_FALSE(second.IsActivated()) << "not held in place a second time round";
    EXPECT_TRUE(second.IsBroken());
}

// ---- Props ---------------------------------------------------------------------------------------------

TEST_F(FinaleTest, EachPropDrawsItsOwnOffsetOnceFromTheSeed)
{
    // Builds a harness of its own for the seed, loads the scene, reads the three offsets after one
    // frame and again 30 frames later, and returns the first reading. A separate harness keeps the
    // draws of one run from shifting those of the next.
    auto offsets = [](std::uint64_t seed)
    {
        Harness other(kContent, seed);
        other.Settings().SetInt(ProgressKeys::CurenetLevel, 3);
        EXPECT_TRUE(other.Load(kFinaleScene));
        other.Tick();
        std::vector<float> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(other.Find("Prop" + std::to_string(i))
                              ->GetComponent<platform::AnimationController>()
                              ->GetFloat("offset"));
        other.Tick(30);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(other.Find("Prop" + std::to_string(i))
                          ->GetComponent<platform::AnimationController>()
                          ->GetFloat("offset"),
                      out[i])
                << "drawn once";
        return out;
    };
    const std::vector<float> first = offsets(21);
    for (float offset : first)
    {
        // The factor is applied to a range of 0.5 to 1.5, so an offset lies between about 0.4947
        // and 1.4840.
        EXPECT_GE(offset, 0.5f * 0.98935825f);
        EXPECT_LE(offset, 1.5f * 0.98935825f);
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    // A second harness with the same seed must repeat the values exactly, which holds only while
    // the draws depend on nothing but the seed and their order.
    EXPECT_EQ(offsets(21), first);
}

// ---- A whole level end ---------------------------------------------------------------------------------

TEST_F(FinaleTest, FromTheFinishLineThroughTheBlastsToTheWinButtonAndTheNextScene)
{
    game.Settings().SetInt(ProgressKeys::Level,
                           1); // past the first launch, so the next scene keeps the total
    game.Settings().SetInt(ProgressKeys::TotalScore, 20);
    game.Settings().SetInt(ProgressKeys::CurenetLevel, 1);
    ASSERT_TRUE(game.Load(kFinaleScene));
    game.Tick();
    EXPECT_EQ(Inventory().DynomiteAmount(), 5) << "the first level's starter gift";
    // The gift of 5 and these 70 make 75, which lies between the thresholds 70 and 90.
    Inventory().PickUpDynomite(70, true); // 75: tier Two

    ASSERT_TRUE(TickUntil([&] { return Find("Player").GetComponent<FinishStandIn>()->Finished(); }));
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::CurenetLevel), 2) << "raised at the finish";
    ASSERT_TRUE(TickUntil([&] { return Finale().StarBoom(); })) << "the finish animation starts the transfer";
    EXPECT_EQ(Shown("WallStick", 3), 1) << "the last bundle went onto the wall";
    EXPECT_EQ(ActiveRigs(), std::vector<std::string>{"RigTwo"});

    // From here on the test calls nothing itself; the rig's animation events run the detonation
    // steps, and the test only waits for their effects.
    ASSERT_TRUE(TickUntil([&] { return Find("Wall1").GetComponent<platform::Breakable>()->IsBroken(); }));
    EXPECT_EQ(Shown("WallStick", 3), 0);
    ASSERT_TRUE(TickUntil([&] { return Find("WinScreen").ActiveSelf(); }))
        << "the rig's last event shows the screen";
    EXPECT_TRUE(Find("Wall2").GetComponent<platform::Breakable>()->IsActivated());
    EXPECT_FALSE(Find("Wall3").GetComponent<platform::Breakable>()->IsInitialised())
        << "tier Two stops at wall 2";
    EXPECT_TRUE(Controller("X2").Enabled());
    EXPECT_FALSE(Controller("X3").Enabled());
    EXPECT_TRUE(Find("MoneyRain").GetComponent<platform::ParticleEffect>()->IsPlaying());
    EXPECT_EQ(Find("Count").GetComponent<platform::TextLabel>()->Text(), "75");
    game.Tick(); // the screen's first frame wires its buttons

    // Calls made earlier in the level are dropped, so that the first one in the list is what the
    // tap on the win screen sent.
    game.clientA.Clear();
    Tap(game, kNo);
    EXPECT_EQ(game.scenes.ActiveBuildIndex(), 0) << "the finale scene is the last one: back to the first";
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::TotalScore), 95);
    ASSERT_EQ(LevelCounterStandIn::Starts().size(), 1u);
    EXPECT_EQ(LevelCounterStandIn::Starts()[0].totalScore, 95) << "the next scene reads the new total";
    EXPECT_EQ(LevelCounterStandIn::Starts()[0].curenetLevel, 2);
    // Guards the index on the next line; an empty list has to end the test here.
    ASSERT_FALSE(game.clientA.Calls().empty());
    const auto& finish = game.clientA.Calls()[0];
    EXPECT_EQ(finish.eventName, "level_finish");
    // std::get throws when the variant holds another type, so these lines check the type of each
    // parameter as well as its value.
    EXPECT_EQ(std::get<std::string>(*finish.params.Find("result")), "win");
    EXPECT_EQ(std::get<std::int32_t>(*finish.params.Find("level_number")), kFinaleScene);
    EXPECT_EQ(std::get<std::int32_t>(*finish.params.Find("level_count")), 2);
}
} // namespace
