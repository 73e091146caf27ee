// The animation assets carry the events and parameters the game's code relies on: the character's throw,
// hit and finish, the guards' shots, the labels' end, the five tiers' detonations in order, and every
// event names a method that the component beside its controller registered.
#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/object/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using fusebolt_test::Harness;
using fusebolt_test::kContent;

// Loads the shipped animator controllers through a game harness and checks the names that join
// them to code: parameters, states, clip events and the methods those events call. Controller and
// StateClip fetch the assets, Methods reduces a clip to its event names in order, and
// ExpectEventsReach looks each name up in the type registry. That lookup needs the game types
// registered, which SetUp does before each test. Timing is checked too where the order of events
// matters.
class AnimationContentTest : public ::testing::Test
{
protected:
    void SetUp() override { Tandrel::RegisterGameTypes(); }

    // A missing controller is recorded as a failure but still returned as null, so tests that go
    // on to use it assert on the pointer themselves.
    std::shared_ptr<const platform::AnimatorController> Controller(const std::string& name)
    {
        auto controller = game.runtime.animation.Controller(name);
        EXPECT_NE(controller, nullptr) << name;
        return controller;
    }
    // The clip of a state of the controller's first layer that has it.
    const platform::AnimationClip* StateClip(const platform::AnimatorController& controller,
                                             const std::string& state)
    {
        // Layers are tried in order, so a name present in two layers gives the clip of the lower
        // one. The raw pointer is owned by the state, so the caller must keep the controller
        // alive. A state that exists without a clip also returns null, but with no failure
        // recorded here.
        for (const auto& layer : controller.Layers())
            if (int index = layer.FindState(state); index >= 0)
                return layer.states[static_cast<size_t>(index)].clip.get();
        ADD_FAILURE() << "no state " << state;
        return nullptr;
    }
    static std::vector<std::string> Methods(const platform::AnimationClip* clip)
    {
        std::vector<std::string> out;
        // A null clip gives an empty list, so states without a clip pass through ExpectEventsReach
        // with nothing to check.
        if (clip)
            for (const auto& e : clip->Events())
                out.push_back(e.method);
        return out;
    }
    // Every event of every clip the controller plays is a method the receiving component registered.
    // `sound`, when given, is a second receiver beside it (an AudioSource on the same object).
    void ExpectEventsReach(const std::string& controllerName, const std::string& receiver,
                           const std::string& sound = "")
    {
        auto controller = Controller(controllerName);
        const platform::TypeInfo* type = platform::TypeRegistry::Global().Find(receiver);
        ASSERT_NE(type, nullptr) << receiver;
        // With no sound receiver named, the second type stays null and each method must be found
        // on the first alone.
        const platform::TypeInfo* second =
            sound.empty() ? nullptr : platform::TypeRegistry::Global().Find(sound);
        for (const auto& layer : controller->Layers())
            for (const auto& state : layer.states)
                for (const std::string& method : Methods(state.clip.get()))
                    EXPECT_TRUE(type->FindMethod(method) || (second && second->FindMethod(method)))
                        << controllerName << ": " << receiver << "." << method;
    }
    static bool HasBool(const platform::AnimatorController& controller, const std::string& name)
    {
        // A negative index means the parameter is absent, and it has to be ruled out before the
        // index is used. A parameter of the right name but another type also counts as not there.
        int index = controller.FindParameter(name);
        return index >= 0 && controller.Parameters()[static_cast<size_t>(index)].type ==
                                 platform::AnimatorParameterType::Bool;
    }

    Harness game{kContent};
};

TEST_F(AnimationContentTest, TheCharacterThrowsFlinchesRidesFinishesAndLoses)
{
    auto player = Controller("Player");
    ASSERT_NE(player, nullptr);
    for (const char* name : {"Start", "Finish", "Rope", "getHit", "throwDinomyte", "Luse"})
        EXPECT_TRUE(HasBool(*player, name)) << name;
    // Layer 1 is the one faded out when a run is lost.
    ASSERT_GE(player->Layers().size(), 2u);
    // The layer is indexed directly, not searched for through StateClip, because a Throw state in
    // another layer would not do.
    EXPECT_GE(player->Layers()[1].FindState("Throw"), 0);

    // Lists are compared whole and in order, so taking the TNT must come before throwing it, and
    // an added event fails here too.
    EXPECT_EQ(Methods(StateClip(*player, "Throw")), (std::vector<std::string>{"GetTNT", "ThrowTNT"}));
    EXPECT_EQ(Methods(StateClip(*player, "Hit")), std::vector<std::string>{"HitEnd"});
    const platform::AnimationClip* finish = StateClip(*player, "Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(Methods(finish), std::vector<std::string>{"StartBoom"});
    EXPECT_TRUE(finish->HasRootMotion());
    // Having root motion is not enough: halfway through the first second, or wherever 0.5 falls in
    // the clip, it must carry the character towards positive z.
    EXPECT_GT(finish->RootVelocity(0.5f).z, 0.0f);
    EXPECT_NE(StateClip(*player, "Rope"), nullptr);
    EXPECT_NE(StateClip(*player, "Lose"), nullptr);
    ExpectEventsReach("Player", "AnimatorEvent");
}

TEST_F(AnimationContentTest, GuardsAimAndShootAndFallWhenRunInto)
{
    auto guard = Controller("Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(HasBool(*guard, "PlayerColide"));
    const platform::AnimationClip* aim = StateClip(*guard, "AimPistol");
    ASSERT_NE(aim, nullptr);
    // Shoot sits on the clip, so looping is what brings it round again while the guard keeps
    // aiming.
    EXPECT_TRUE(aim->IsLooping());
    EXPECT_EQ(Methods(aim), std::vector<std::string>{"Shoot"});
    EXPECT_NE(StateClip(*guard, "IdlePistol"), nullptr);
    ExpectEventsReach("Guard", "ShotToPlayer");
}

TEST_F(AnimationContentTest, FloatingLabelsDestroyThemselvesWhenTheyEnd)
{
    for (const char* name : {"PickUpTNTText", "LuseTNTText"})
    {
        SCOPED_TRACE(name);
        auto controller = Controller(name);
        ASSERT_NE(controller, nullptr);
        const auto& state = controller->Layers()[0].states[0];
        ASSERT_NE(state.clip, nullptr);
        EXPECT_FALSE(state.clip->IsLooping());
        ASSERT_FALSE(state.clip->Events().empty());
        EXPECT_EQ(state.clip->Events().back().method, "AnimDestroy");
        // The last event must fall exactly at the end of a clip that does not loop, so the label
        // plays in full before AnimDestroy is called.
        EXPECT_FLOAT_EQ(state.clip->Events().back().time, state.clip->Length());
        ExpectEventsReach(name, "PickUpText");
    }
}

TEST_F(AnimationContentTest, EachTierBlowsTheFirstStepsInOrderThenShowsTheWinScreen)
{
    const std::vector<std::string> steps = {"DetonateFirst", "DetonateSecond", "DetonateThird",
                                            "DetonateFour", "DetonateFive"};
    const char* tiers[] = {"TrackingOne", "TrackingTwo", "TrackingThree", "TrackingFour", "TrackingFive"};
    for (size_t k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(tiers[k]);
        auto controller = Controller(tiers[k]);
        ASSERT_NE(controller, nullptr);
        const platform::AnimationClip* clip = controller->Layers()[0].states[0].clip.get();
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->IsLooping());
        // The end iterator is one past the last step wanted, hence the + 1. For k = 2 this copies
        // DetonateFirst, DetonateSecond and DetonateThird, and ShowUI then makes four expected
        // events.
        std::vector<std::string> expected(steps.begin(), steps.begin() + static_cast<long>(k) + 1);
        expected.push_back("ShowUI");
        // Each detonation also sounds its own blast, at the same moment, through the rig's AudioSource.
        std::vector<const platform::AnimationEvent*> boom;
        std::vector<std::string> methods;
        std::vector<std::string> blasts;
        for (const auto& e : clip->Events())
        {
            // Sound events are kept out of the method list, which would otherwise not match the
            // expected steps. Each must come after some other event in the list and share its time
            // exactly; the check for empty guards the call to back().
            if (e.method == "PlayClip")
            {
                ASSERT_FALSE(boom.empty());
                EXPECT_EQ(e.time, boom.back()->time);
                blasts.push_back(std::get<std::string>(e.argument));
                continue;
            }
            boom.push_back(&e);
            methods.push_back(e.method);
        }
        EXPECT_EQ(methods, expected);
        // The count is asserted first because the loop below indexes up to k. For k = 2 the names
        // must be VaultBlast1, VaultBlast2 and VaultBlast3.
        ASSERT_EQ(blasts.size(), k + 1);
        for (size_t i = 0; i <= k; ++i)
            EXPECT_EQ(blasts[i], "VaultBlast" + std::to_string(i + 1));
        // Starts at 1 to compare each event with the one before it. The comparison is strict, so
        // two detonations at the same moment fail, and so does ShowUI arriving together with the
        // last one.
        for (size_t i = 1; i < boom.size(); ++i)
            EXPECT_LT(boom[i - 1]->time, boom[i]->time);
        EXPECT_LE(clip->Events().back().time, clip->Length());
        // The second receiver is needed for PlayClip, which may be registered by the AudioSource
        // and not by AnimationBoom.
        ExpectEventsReach(tiers[k], "AnimationBoom", "AudioSource");
    }
}

TEST_F(AnimationContentTest, AnimatedPropsTakeTheirRandomOffset)
{
    auto sway = Controller("PropSway");
    ASSERT_NE(sway, nullptr);
    int offset = sway->FindParameter("offset");
    // Asserted, not merely expected, because the next line uses the value as an index and a
    // negative one would become huge when cast to size_t.
    ASSERT_GE(offset, 0);
    EXPECT_EQ(sway->Parameters()[static_cast<size_t>(offset)].type, platform::AnimatorParameterType::Float);
}
} // namespace
