// What the inventory does on contact: pick-ups, gates (and how a gate chooses its operand), mines, bullets.
#include "tests/dynamite/DynamiteRun.h"

#include "game/dynamite/ClaymorTrap.h"

#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>

namespace dynamite_test
{
namespace
{
using Tandrel::Quenby::GateOperation;
using Tandrel::Quenby::OperationType;

// Ten times tighter than the guard tests' default: these are placed positions, not directions
// after a turn.
void ExpectNear(platform::Vector3 actual, platform::Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The pick-up effect lies flat (-90 degrees about x), 0.8 ahead of where the gain happened.
void ExpectPickUpEffectAt(const platform::SceneObject& effect, platform::Vector3 gainedAt)
{
    // The offset is along +x, the direction in which the track is run.
    ExpectNear(effect.GetTransform().Position(), gainedAt + platform::Vector3{0.8f, 0.0f, 0.0f});
    const platform::Quaternion r = effect.GetTransform().Rotation();
    // A turn of -90 degrees about x is (sin(-45), 0, 0, cos(-45)) in degrees, about (-0.707, 0, 0,
    // 0.707). The negated quaternion would be the same rotation but fails here.
    EXPECT_NEAR(r.x, -0.7071068f, 1e-5f);
    EXPECT_NEAR(r.y, 0.0f, 1e-5f);
    EXPECT_NEAR(r.z, 0.0f, 1e-5f);
    EXPECT_NEAR(r.w, 0.7071068f, 1e-5f);
}

// ---- Pick-ups -------------------------------------------------------------------------------------------

TEST(PickUp, ASingleStickAndAStackAddOneAndFiveAndEachLeavesItsOwnEffect)
{
    DynamiteRun run;
    auto& stick = run.Spawn("Stick", {10.0f, 0.5f, 1.0f});
    auto& stack = run.Spawn("Stack", {20.0f, 0.5f, -1.0f});
    run.Tick();
    run.Touch(stick);
    // Still inside the 0.7 s window of the first label, so 1 and 5 appear together as "+6".
    run.Tick(14, kStepFrame); // 0.3 s later
    run.Touch(stack);
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 6);
    // A taken pick-up is switched off, not destroyed, so the references stay usable.
    EXPECT_FALSE(stick.ActiveSelf());
    EXPECT_FALSE(stack.ActiveSelf());
    EXPECT_EQ(run.LabelTexts("GainLabel"), std::vector<std::string>{"+6"});
    const auto effects = run.Copies("PickUpVFX");
    ASSERT_EQ(effects.size(), 2u);
    // The effects belong to the pick-ups' own positions, including their height and side offset,
    // not to the player's.
    ExpectPickUpEffectAt(*effects[0], {10.0f, 0.5f, 1.0f});
    ExpectPickUpEffectAt(*effects[1], {20.0f, 0.5f, -1.0f});
}

TEST(PickUp, IsTakenOnce)
{
    DynamiteRun run;
    auto& stick = run.Spawn("Stick", {10.0f, 0.5f, 0.0f});
    run.Tick();
    run.Touch(stick);
    // Ends the contact, so the second touch would count as a new one if the stick were still
    // active.
    run.StepAway();
    run.Touch(stick);
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 1);
    EXPECT_EQ(run.Copies("PickUpVFX").size(), 1u);
}

// ---- Gates ----------------------------------------------------------------------------------------------

struct GateCase
{
    const char* name;
    OperationType type;
    int count;
    // Used for both bounds of the gate, which leaves it no choice.
    int operand;
    int after;
    std::vector<std::string> gainLabels;
    std::vector<std::string> lossLabels;
    bool lost;
};

void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.name;
}

class Gate : public ::testing::TestWithParam<GateCase>
{
};

TEST_P(Gate, AppliesItsOperationWithLabelsAndEffects)
{
    const GateCase& c = GetParam();
    DynamiteRun run;
    run.Inventory().PickUpDynomite(c.count, true);
    // The bounds are set before the gate's first frame, in which it draws its amount; set later
    // they would come too late.
    GateOperation& gate = run.SpawnGate(c.type, c.operand, c.operand, {10.0f, 0.0f, 0.0f});
    run.Tick();
    // Stops here if the gate drew something else, since the expectations below would then mean
    // nothing.
    ASSERT_EQ(gate.amount, c.operand);
    platform::LogCapture log;
    run.Touch(gate.Object());

    EXPECT_EQ(run.Inventory().DynomiteAmount(), c.after);
    EXPECT_EQ(run.LabelTexts("GainLabel"), c.gainLabels);
    EXPECT_EQ(run.LabelTexts("LossLabel"), c.lossLabels);
    EXPECT_EQ(run.LoseScreen().ActiveSelf(), c.lost);

    // Decides three expectations: only plus and multiply hide the gate's model and leave a pick-up
    // effect.
    const bool gains = c.type == OperationType::plus || c.type == OperationType::multiplay;
    EXPECT_EQ(gate.Object().GetTransform().Find("Model")->Object().ActiveSelf(), !gains)
        << "plus and multiply gates hand over their dynamite";
    const auto effects = run.Copies("PickUpVFX");
    ASSERT_EQ(effects.size(), gains ? 1u : 0u);
    if (gains)
        ExpectPickUpEffectAt(*effects[0], run.Player().GetTransform().Position());
    // Only the minus gate stuns; a divide gate takes sticks without it.
    EXPECT_EQ(run.EffectPlaying("StunEffect"), c.type == OperationType::munis);
    // The effect goes with the label and not with a real loss, so dividing by one, labelled "-0",
    // plays it too.
    EXPECT_EQ(run.EffectPlaying("LossEffect"), !c.lossLabels.empty());
}

// Divide rounds down and the rest is the loss: 7 / 2 keeps 3 and shows "-4", 1 / 2 keeps 0 and
// loses. Multiply gains the difference: 7 times 2 adds 7. An operand without effect still goes
// through the normal gain or loss, hence "+0" and "-0".
INSTANTIATE_TEST_SUITE_P(
    Operations, Gate,
    ::testing::Values(
        GateCase{"PlusTen", OperationType::plus, 7, 10, 17, {"+10"}, {}, false},
        GateCase{"MinusFive", OperationType::munis, 7, 5, 2, {}, {"-5"}, false},
        GateCase{"DivideByTwo", OperationType::devide, 7, 2, 3, {}, {"-4"}, false},
        GateCase{"MultiplyByTwo", OperationType::multiplay, 7, 2, 14, {"+7"}, {}, false},
        GateCase{"DivideOneByTwoLoses", OperationType::devide, 1, 2, 0, {}, {"-1"}, true},
        GateCase{"DivideTwoByThreeLoses", OperationType::devide, 2, 3, 0, {}, {"-2"}, true},
        GateCase{"DivideByOneTakesNothingButShowsIt", OperationType::devide, 7, 1, 7, {}, {"-0"}, false},
        GateCase{"MultiplyByOneAddsZero", OperationType::multiplay, 7, 1, 7, {"+0"}, {}, false},
        GateCase{"MinusFiveAtFiveLoses", OperationType::munis, 5, 5, 0, {}, {"-5"}, true},
        GateCase{"PlusZero", OperationType::plus, 7, 0, 7, {"+0"}, {}, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Gate, DivideByOneStillHidesOneStickAndEveryBundle)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(7, true);
    GateOperation& gate = run.SpawnGate(OperationType::devide, 1, 1, {10.0f, 0.0f, 0.0f});
    run.Tick();
    // A loss of 0 still hides 0 + 1 singles, so six of the seven stay shown while the count
    // remains 7.
    run.Touch(gate.Object());
    EXPECT_EQ(run.SingleSticks(), Range(0, 5));
    EXPECT_TRUE(run.Bundles().empty());
}

TEST(Gate, DividingByZeroTakesNothingAndSaysWhichGate)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(7, true);
    GateOperation& gate = run.SpawnGate(OperationType::devide, 0, 0, {10.0f, 0.0f, 0.0f});
    // The error is reported with the object as its context, so a name of its own lets the test
    // recognise it.
    gate.Object().SetName("DivideGate");
    run.Tick();
    // Starts after the gate's first frame, so the single error counted below comes from the
    // contact.
    platform::LogCapture log;
    run.Touch(gate.Object());
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 7);
    // No label at all, unlike division by one, which shows "-0".
    EXPECT_TRUE(run.LabelTexts("LossLabel").empty());
    EXPECT_FALSE(run.EffectPlaying("LossEffect"));
    EXPECT_FALSE(run.LoseScreen().ActiveSelf());
    ASSERT_EQ(log.Messages(platform::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Entries().back().contextName.find("DivideGate"), std::string::npos);
}

TEST(Gate, AppliesItsOperationAgainAtEveryContact)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(3, true);
    GateOperation& gate = run.SpawnGate(OperationType::multiplay, 2, 2, {10.0f, 0.0f, 0.0f});
    run.Tick();
    run.Touch(gate.Object());
    // The contact has to end before it can begin again. Unlike a pick-up the gate stays active, so
    // 3 becomes 6 and then 12.
    run.StepAway();
    run.Touch(gate.Object());
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 12);
}

// ---- Operand choice -------------------------------------------------------------------------------------

struct OperandCase
{
    const char* name;
    int low;
    int high;
    // The complete set of values: a missing one fails the test as well as an extra one.
    std::set<int> possible;
    bool reported; // bounds that hold no accepted value
};

void PrintTo(const OperandCase& c, std::ostream* os)
{
    *os << c.name;
}

class Operand : public ::testing::TestWithParam<OperandCase>
{
};

// Runs a fresh world with the given seed and returns the amounts of 60 gates in spawn order. The
// log is optional and is cleared before the draws.
std::vector<int> DrawOperands(int low, int high, std::uint64_t seed, platform::LogCapture* log = nullptr)
{
    DynamiteRun run({.seed = seed});
    std::vector<GateOperation*> gates;
    // Placed 2 units apart from x = 1000 on, far from the player, so no gate is touched.
    for (int i = 0; i < 60; ++i)
        gates.push_back(&run.SpawnGate(OperationType::plus, low, high, {1000.0f + 2.0f * i, 0.0f, 0.0f}));
    // Drops messages from building the run, so that the log holds only those of the frame in which
    // the gates draw.
    if (log)
        log->Clear();
    run.Tick();
    std::vector<int> out;
    for (GateOperation* gate : gates)
        out.push_back(gate->amount);
    return out;
}

TEST_P(Operand, IsAMultipleOfFiveOrNegativeFromTheLowerBoundUpToButNotIncludingTheUpper)
{
    const OperandCase& c = GetParam();
    platform::LogCapture log;
    // The seed is fixed, so whether 60 draws cover the whole set does not change from run to run.
    const std::vector<int> drawn = DrawOperands(c.low, c.high, 5, &log);
    const std::set<int> seen(drawn.begin(), drawn.end());
    EXPECT_EQ(seen, c.possible) << "every possible value turns up among 60 gates, and nothing else";
    // One error for each gate without an accepted value, so 60 in a reported case.
    EXPECT_EQ(log.Messages(platform::LogLevel::Error).size(), c.reported ? drawn.size() : 0u);
}

// From -3 up to 2 the candidates are -3 to 1, of which only 1 is neither negative nor a multiple
// of five. From 1 up to 4 nothing fits, so the gate takes 1 and reports it. Equal bounds give
// their value without a report, even 2. Inverted bounds give the lower one, reported for 7 but not
// for 10.
INSTANTIATE_TEST_SUITE_P(Bounds, Operand,
                         ::testing::Values(OperandCase{"FiveToTwenty", 5, 20, {5, 10, 15}, false},
                                           OperandCase{"EqualBounds", 2, 2, {2}, false},
                                           OperandCase{"ZeroToTen", 0, 10, {0, 5}, false},
                                           OperandCase{"NegativesAreAccepted", -3, 2, {-3, -2, -1, 0}, false},
                                           OperandCase{"InvertedDrawsTheLowerBound", 10, 5, {10}, false},
                                           OperandCase{
                                               "NoMultipleOfFiveFallsBackToTheLowerBound", 1, 4, {1}, true},
                                           OperandCase{"InvertedWithoutOne", 7, 3, {7}, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Operand, RepeatsWithTheSeed)
{
    // The vectors compare draw by draw, so the order has to repeat too, not just the set of
    // values.
    EXPECT_EQ(DrawOperands(5, 50, 11), DrawOperands(5, 50, 11));
    EXPECT_NE(DrawOperands(5, 50, 11), DrawOperands(5, 50, 12));
}

// ---- Mines and bullets ----------------------------------------------------------------------------------

TEST(Mine, TakesFiveExplodesOnceAndIsGone)
{
    DynamiteRun run;
    // Fewer sticks than the mine takes: the count stops at 0 while the label still says "-5".
    run.Inventory().PickUpDynomite(2, true);
    auto& mine = run.Spawn("Mine", {10.0f, 0.0f, 0.5f});
    run.Tick();
    run.Touch(mine);
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 0);
    EXPECT_EQ(run.LabelTexts("LossLabel"), std::vector<std::string>{"-5"});
    EXPECT_TRUE(run.LoseScreen().ActiveSelf());
    const auto bangs = run.Copies("Bang");
    ASSERT_EQ(bangs.size(), 1u);
    ExpectNear(bangs[0]->GetTransform().Position(), {10.0f, 0.0f, 0.5f});
    // Only the model and the contact volume are switched off. The mine object remains, so it can
    // be touched again below.
    EXPECT_FALSE(mine.GetTransform().Find("Model")->Object().ActiveSelf());
    EXPECT_FALSE(mine.GetComponent<platform::BoxVolume>()->Enabled());

    run.StepAway();
    run.Touch(mine);
    EXPECT_EQ(run.Copies("Bang").size(), 1u) << "a second pass does nothing";
    EXPECT_EQ(run.Labels("LossLabel").size(), 1u);
}

TEST(Bullet, CostsOneStickAndSaysSo)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(4, true);
    auto& bullet = run.Spawn("Bullet", {10.0f, 1.0f, 0.0f});
    run.Tick();
    platform::LogCapture log;
    run.Touch(bullet);
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 3);
    EXPECT_EQ(log.Count("Bullet HIT"), 1);
    EXPECT_EQ(run.LabelTexts("LossLabel"), std::vector<std::string>{"-1"});
}

// ---- Whatever order the player's handlers run in ---------------------------------------------------------

class HandlerOrder : public ::testing::TestWithParam<int>
{
};

// A short course run at 10 units a second; the stand-in for the player's own contact rules (it removes
// bullets) sits after the inventory in scene 0 and before it in scene 1.
TEST_P(HandlerOrder, ACourseEndsTheSameWay)
{
    // The parameter is the scene's build index and so picks the order of the two handlers.
    DynamiteRun run({.buildIndex = GetParam()});
    run.Inventory().PickUpDynomite(7, true);
    run.Spawn("Stick", {2.0f, 0.5f, 0.0f});
    run.Spawn("Stack", {4.0f, 0.5f, 0.0f});
    run.SpawnGate(OperationType::plus, 10, 10, {6.0f, 0.0f, 0.0f});
    // The bullet is removed only at the end of the frame, so both handlers still find it whichever
    // runs first. The Ref then shows that it is gone.
    platform::Ref<platform::SceneObject> bullet(run.Spawn("Bullet", {8.0f, 1.0f, 0.0f}));
    run.Spawn("Mine", {10.0f, 0.0f, 0.0f});
    run.Spawn("Finish", {12.0f, 0.0f, 0.0f});
    run.Player().GetComponent<RunForward>()->speed = 10.0f;
    platform::LogCapture log;
    // 90 frames are 1.5 s, or about 15 units at this speed, which carries the player past the
    // finish at 12.
    run.Tick(90);

    EXPECT_GT(run.Player().GetTransform().Position().x, 13.0f);
    // The terms follow the course: start, stick, stack, gate, bullet, mine. That makes 17, the
    // same in both scenes.
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 7 + 1 + 5 + 10 - 1 - 5);
    EXPECT_EQ(log.Count("Bullet HIT"), 1);
    EXPECT_FALSE(bullet) << "the player's rules remove the bullet at the end of the frame";
    // One effect for each of the three gains: stick, stack and plus gate.
    EXPECT_EQ(run.Copies("PickUpVFX").size(), 3u);
    EXPECT_EQ(run.Copies("Bang").size(), 1u);
    EXPECT_FALSE(run.Named("Counter").GetComponent<platform::TextLabel>()->Enabled());
    EXPECT_TRUE(run.SingleSticks().empty());
    EXPECT_FALSE(run.LoseScreen().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(BothOrders, HandlerOrder, ::testing::Values(0, 1),
                         [](const auto& test)
                         { return test.param == 0 ? "InventoryFirst" : "InventoryLast"; });
} // namespace
} // namespace dynamite_test
