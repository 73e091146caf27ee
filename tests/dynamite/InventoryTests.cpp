// The dynamite inventory: starter gift, backpack display, losses and the lose screen, gain labels, the
// finish.
#include "tests/dynamite/DynamiteRun.h"

#include "game/dynamite/AnimatorEvent.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dynamite_test
{
namespace
{
using Tandrel::Fusebolt::AnimatorEvent;

// ---- First frame ----------------------------------------------------------------------------------------

struct GiftCase
{
    // An empty value leaves the setting unstored, which is a different case from a stored 0.
    std::optional<int> level;
    int count;
    // Indices of the renderers expected to be shown, not a number of sticks; the bundles below
    // work the same way.
    std::vector<int> sticks;
    std::vector<int> bundles;
};

// GoogleTest finds this overload through the argument's namespace and prints the level on failure
// instead of the raw bytes of the struct.
void PrintTo(const GiftCase& c, std::ostream* os)
{
    *os << "CurenetLevel " << (c.level ? std::to_string(*c.level) : std::string("missing"));
}

class StarterGift : public ::testing::TestWithParam<GiftCase>
{
};

TEST_P(StarterGift, TheFirstTwoLevelsStartWithFiveSticksOnTheBackpackAndNoLabel)
{
    const GiftCase& c = GetParam();
    // A score of 42 cannot be mistaken for a stick count of 0 or 5, so swapped labels would be
    // noticed.
    DynamiteRun run({.level = c.level, .totalScore = 42});
    EXPECT_EQ(run.Inventory().DynomiteAmount(), c.count);
    EXPECT_EQ(run.SingleSticks(), c.sticks);
    EXPECT_EQ(run.Bundles(), c.bundles);
    EXPECT_TRUE(run.Labels("GainLabel").empty());
    // The count and the backpack are right after the first frame; the label texts are read after
    // one more.
    run.Tick();
    EXPECT_EQ(run.Named("Counter").GetComponent<platform::TextLabel>()->Text(), std::to_string(c.count));
    EXPECT_EQ(run.Named("Total").GetComponent<platform::TextLabel>()->Text(), "42");
}

// The edge lies between 2 and 3: a missing level, 0, 1 and 2 bring the gift, 3 and 7 do not. Five
// sticks appear as singles 0 to 4 and also as bundle 0.
INSTANTIATE_TEST_SUITE_P(Levels, StarterGift,
                         ::testing::Values(GiftCase{std::nullopt, 5, Range(0, 4), {0}},
                                           GiftCase{0, 5, Range(0, 4), {0}}, GiftCase{1, 5, Range(0, 4), {0}},
                                           GiftCase{2, 5, Range(0, 4), {0}}, GiftCase{3, 0, {}, {}},
                                           GiftCase{7, 0, {}, {}}));

// ---- Backpack display -----------------------------------------------------------------------------------

struct BackpackCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    std::vector<int> changes; // gains positive, losses negative, in order
    std::vector<int> sticks;
    std::vector<int> bundles;
};

void PrintTo(const BackpackCase& c, std::ostream* os)
{
    *os << c.name;
}

class Backpack : public ::testing::TestWithParam<BackpackCase>
{
};

// Ten single sticks and three bundles on the backpack.
TEST_P(Backpack, ShowsTheCountUpToOneShortOfEachListAndIsRebuiltOnlyByGains)
{
    const BackpackCase& c = GetParam();
    // The default level is 3, which brings no starter gift, so the changes below start from zero.
    DynamiteRun run;
    for (int change : c.changes)
    {
        // A zero would be treated as a loss, and even a loss of zero hides a stick, so the table
        // holds none.
        if (change > 0)
            run.Inventory().PickUpDynomite(change, false);
        else
            run.Inventory().RemuveDynomite(-change, false);
    }
    // Read without a frame in between: the calls above update the renderers themselves.
    EXPECT_EQ(run.SingleSticks(), c.sticks);
    EXPECT_EQ(run.Bundles(), c.bundles);
}

// A gain shows one single per stick, at most 9 of the 10, and one bundle per five sticks, at most
// 2 of the 3: 12 gives singles 0 to 8 and bundles 0 and 1. A loss of n hides n + 1 singles from
// the top and the bundles as well. So 12 then -5 takes six of the nine shown and leaves 0 to 2,
// although the count is 7.
INSTANTIATE_TEST_SUITE_P(Counts, Backpack,
                         ::testing::Values(BackpackCase{"Seven", {7}, Range(0, 6), {0}},
                                           BackpackCase{"Twelve", {12}, Range(0, 8), {0, 1}},
                                           BackpackCase{"FortyLooksLikeTwelve", {40}, Range(0, 8), {0, 1}},
                                           BackpackCase{"FourHasNoBundle", {4}, Range(0, 3), {}},
                                           BackpackCase{
                                               "LossOfOneHidesTwoAndEveryBundle", {7, -1}, Range(0, 4), {}},
                                           BackpackCase{"LossOfFiveHidesSix", {12, -5}, Range(0, 2), {}},
                                           BackpackCase{"BigLossHidesAll", {12, -20}, {}, {}},
                                           BackpackCase{"NextGainRebuilds", {7, -1, 1}, Range(0, 6), {0}},
                                           BackpackCase{"GainsAddUp", {3, 3}, Range(0, 5), {0}}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Losses ---------------------------------------------------------------------------------------------

struct LossCase
{
    const char* name;
    int start;
    int loss;
    // Passed as the second argument of RemuveDynomite; true leaves out the label and the effect
    // but not the loss itself.
    bool throwing;
    int after;
    bool lost;
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

class Loss : public ::testing::TestWithParam<LossCase>
{
};

TEST_P(Loss, NeverLeavesTheCountBelowZeroAndShowsTheLoseScreenAtZero)
{
    const LossCase& c = GetParam();
    DynamiteRun run;
    // Filled quietly, so that the only labels and effects to be seen come from the loss.
    run.Inventory().PickUpDynomite(c.start, true);
    run.Inventory().RemuveDynomite(c.loss, c.throwing);
    // Gives the counter a frame to take over the new count.
    run.Tick();
    EXPECT_EQ(run.Inventory().DynomiteAmount(), c.after);
    EXPECT_EQ(run.LoseScreen().ActiveSelf(), c.lost);
    EXPECT_EQ(run.Named("Counter").GetComponent<platform::TextLabel>()->Text(), std::to_string(c.after));
    // A throw spends sticks quietly; any other loss plays its effect and shows the full amount asked for.
    EXPECT_EQ(run.EffectPlaying("LossEffect"), !c.throwing);
    // The label carries the amount asked for, not the amount taken: at 3 sticks a loss of 5 leaves
    // 0 and still reads "-5".
    const std::vector<std::string> labels =
        c.throwing ? std::vector<std::string>{} : std::vector<std::string>{"-" + std::to_string(c.loss)};
    EXPECT_EQ(run.LabelTexts("LossLabel"), labels);
}

// The rows stand on both sides of zero, once for ordinary losses and once for throws, since
// spending the last stick by throwing also loses.
INSTANTIATE_TEST_SUITE_P(Amounts, Loss,
                         ::testing::Values(LossCase{"MineAtThree", 3, 5, false, 0, true},
                                           LossCase{"ExactlyZero", 5, 5, false, 0, true},
                                           LossCase{"OneLeft", 6, 5, false, 1, false},
                                           LossCase{"ThrowLeavingOne", 6, 5, true, 1, false},
                                           LossCase{"ThrowLeavingZero", 5, 5, true, 0, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Two gains one frame apart would share a label; two losses get one each.
TEST(Loss, LabelsNeverAddUp)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(20, true);
    run.Inventory().RemuveDynomite(1, false);
    run.Tick();
    run.Inventory().RemuveDynomite(2, false);
    EXPECT_EQ(run.LabelTexts("LossLabel"), (std::vector<std::string>{"-1", "-2"}));
}

TEST(Loss, AThrowStillHidesSticks)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(7, false);
    // The flag affects only label and effect. The display still drops two singles and the bundle
    // for a loss of one, as in an ordinary loss.
    run.Inventory().RemuveDynomite(1, true);
    EXPECT_EQ(run.SingleSticks(), Range(0, 4));
    EXPECT_TRUE(run.Bundles().empty());
}

// ---- Gain labels ----------------------------------------------------------------------------------------

struct WindowCase
{
    const char* name;
    int framesApart; // at 60 frames a second
    // Values of the live labels, oldest first: {2} when the second gain joined the first label,
    // {1, 1} when it made its own.
    std::vector<int> values;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class GainLabel : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(GainLabel, CollectsTheGainsOfSevenTenthsOfASecondFromItsCreation)
{
    const WindowCase& c = GetParam();
    DynamiteRun run;
    run.Inventory().PickUpDynomite(1, false);
    // Copied before time passes, because a joining gain rewrites the text of this same label.
    const std::vector<std::string> first = run.LabelTexts("GainLabel");
    run.Tick(c.framesApart);
    run.Inventory().PickUpDynomite(1, false);
    EXPECT_EQ(first, std::vector<std::string>{"+1"});
    std::vector<int> values;
    for (PickUpText* label : run.Labels("GainLabel"))
        values.push_back(label->curentValua);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 2);
}

// The window includes its end: 42 frames are 0.7 s and still join, 43 are about 0.717 s and do
// not. Even after 48 frames the first label is still floating, so both values are found.
INSTANTIATE_TEST_SUITE_P(Gaps, GainLabel,
                         ::testing::Values(WindowCase{"HalfASecondJoins", 30, {2}},
                                           WindowCase{"ExactlySevenTenthsJoins", 42, {2}},
                                           WindowCase{"OneFrameLaterStartsAnother", 43, {1, 1}},
                                           WindowCase{"EightTenthsStartsAnother", 48, {1, 1}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(GainLabel, TheWindowCountsFromTheLabelNotFromTheLastGain)
{
    // Real pick-ups at 0, 0.4 and 0.8 s (one physics step a frame).
    DynamiteRun run;
    std::vector<platform::SceneObject*> sticks;
    // Ten units apart, so that touching one stick does not reach the next.
    for (float x : {10.0f, 20.0f, 30.0f})
        sticks.push_back(&run.Spawn("Stick", {x, 0.5f, 0.0f}));
    run.Tick();
    run.Touch(*sticks[0]);
    // With the step inside Touch this makes 20 steps of 0.02 s, so 0.4 s between pick-ups.
    run.Tick(19, kStepFrame);
    run.Touch(*sticks[1]);
    EXPECT_EQ(run.LabelTexts("GainLabel"), std::vector<std::string>{"+2"});
    run.Tick(19, kStepFrame);
    // Only 0.4 s after the second gain but 0.8 s after the label was made. A window restarted by
    // that gain would give a single "+3".
    run.Touch(*sticks[2]);
    EXPECT_EQ(run.LabelTexts("GainLabel"), (std::vector<std::string>{"+2", "+1"}));
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 3);
}

TEST(GainLabel, FloatsAwayAndRemovesItselfAtTheEndOfItsAnimation)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(3, false);
    ASSERT_EQ(run.Labels("GainLabel").size(), 1u);
    platform::SceneObject& label = run.Labels("GainLabel")[0]->Object();
    EXPECT_EQ(label.GetTransform().Parent(), &run.Player().GetTransform()) << "it moves with the character";
    EXPECT_TRUE(label.GetComponent<platform::AnimationController>()->Enabled());
    // Held as a Ref because the label destroys itself; the plain reference above must not be used
    // after that.
    platform::Ref<platform::SceneObject> kept(label);
    // 55 frames are about 0.92 s and 65 about 1.08 s, so the end of the animation has to fall
    // between the two checks.
    run.Tick(55);
    EXPECT_TRUE(kept);
    run.Tick(10);
    EXPECT_FALSE(kept) << "the clip's last event destroys the label";
}

TEST(GainLabel, AGainAfterTheLabelIsGoneMakesANewOneHoweverSoon)
{
    DynamiteRun run;
    run.Inventory().PickUpDynomite(1, false);
    PickUpText* label = run.Labels("GainLabel").at(0);
    run.Tick(6);
    // Called through its reflected name to end the label after 0.1 s, long before its animation
    // would.
    label->Type().FindMethod("AnimDestroy")->invoke(*label, platform::MethodArg{});
    // Lets the removal take effect, so the next gain comes well inside the 0.7 s window but has no
    // label left to join.
    run.Tick();
    run.Inventory().PickUpDynomite(1, false);
    EXPECT_EQ(run.LabelTexts("GainLabel"), std::vector<std::string>{"+1"});
}

TEST(GainLabel, TheStarterGiftJoinsNoLabelAndMakesNone)
{
    DynamiteRun run({.level = 1});
    // "+2" rather than "+7" shows that the five gift sticks were not counted into the label.
    run.Inventory().PickUpDynomite(2, false);
    EXPECT_EQ(run.LabelTexts("GainLabel"), std::vector<std::string>{"+2"});
}

// ---- Finish and the start of the transfer ---------------------------------------------------------------

TEST(Finish, HidesTheCounterTheSingleSticksAndOneBundleButKeepsTheCount)
{
    DynamiteRun run;
    // Shows singles 0 to 8 and bundles 0 and 1, so the finish has something of both kinds to hide.
    run.Inventory().PickUpDynomite(12, true);
    auto& finish = run.Spawn("Finish", {5.0f, 0.0f, 0.0f});
    run.Tick();
    run.Touch(finish);
    EXPECT_EQ(run.Inventory().DynomiteAmount(), 12);
    EXPECT_FALSE(run.Named("Counter").GetComponent<platform::TextLabel>()->Enabled());
    EXPECT_TRUE(run.SingleSticks().empty());
    // Bundle 1 goes and bundle 0 stays, while the singles go completely.
    EXPECT_EQ(run.Bundles(), std::vector<int>{0});

    // The hidden counter keeps its text current.
    run.Inventory().RemuveDynomite(2, true);
    run.Tick();
    EXPECT_EQ(run.Named("Counter").GetComponent<platform::TextLabel>()->Text(), "10");
}

TEST(Finish, TheFinishAnimationStartsTheTransfer)
{
    DynamiteRun run;
    EXPECT_FALSE(run.Named("TNTControlBox").ActiveSelf());
    auto* events = run.Named("Mesh").GetComponent<AnimatorEvent>();
    // Calls the event handler by its reflected name, so the test needs neither the finish nor its
    // animation to run.
    events->Type().FindMethod("StartBoom")->invoke(*events, platform::MethodArg{});
    EXPECT_TRUE(run.Inventory().needTurnOffVis);
    EXPECT_TRUE(run.Named("TNTControlBox").ActiveSelf());
    EXPECT_TRUE(run.EffectPlaying("FlyEffect"));
}
} // namespace
} // namespace dynamite_test
