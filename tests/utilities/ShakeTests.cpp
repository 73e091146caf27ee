// Shakes over real physics steps: fade envelopes, the noise arithmetic, the rest pose, list upkeep and the
// UI shaker.
#include "tests/utilities/LibraryScene.h"

#include "core/utilities/Shake.h"
#include "core/utilities/Shaker.h"
#include "core/utilities/ShakerUI.h"

#include "platform/math/PerlinNoise.h"
#include "platform/math/Random.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Tandrel::Core::Utilities;
using library_test::kStepFrame;
using library_test::LibraryScene;
using library_test::Near;
using platform::Vector3;

namespace
{
// Fade durations that are whole powers of two of the physics step keep the multiplier's arithmetic exact,
// so the step on which a fade ends is known to the step.
constexpr float kFourSteps = 4 * platform::Time::kFixedStep;  // 0.08 s
// A step is 1/8 of this duration and a shake is advanced twice per step, so a fade-out from full
// strength goes 6/8, 4/8, 2/8, 0 and ends on the fourth step.
constexpr float kEightSteps = 8 * platform::Time::kFixedStep; // 0.16 s
constexpr float kSixteenSteps = 16 * platform::Time::kFixedStep;

// Gives each state one character so that a whole run can be compared as a single string. A shake
// that has left the list has no letter here; the envelope test writes '-' for it.
char Letter(ShakeState state)
{
    switch (state)
    {
    case ShakeState::FadingIn:
        return 'i';
    case ShakeState::FadingOut:
        return 'o';
    case ShakeState::Sustained:
        return 's';
    case ShakeState::Inactive:
        return 'x';
    }
    // Reached only by a value outside the four states; no expected string contains this character,
    // so it would show up as a mismatch.
    return '?';
}

// Fixture with one object that carries a shaker. googletest makes a new fixture object for each
// test, so no shake or pose carries over.
class ShakerScene : public ::testing::Test
{
protected:
    // The object starts away from the origin and turned by 45 degrees, so a pose that later reads
    // as zero was put there by the shaker and is not just the starting pose.
    void SetUp() override
    {
        scene.Build(
            R"({"objects": [{"id": "cam", "name": "Cam", "position": [5, 5, 5], "rotation": [0, 45, 0],
            "components": [{"type": "Shaker"}]}]})");
        scene.Tick(1, kStepFrame); // Start, then the first (empty) step
    }
    Shaker& TheShaker() { return scene.Get<Shaker>("Cam"); }
    platform::Transform& Pose() { return scene.Find("Cam").GetTransform(); }
    // Compares pointers, not settings, so two shakes with equal values stay distinct. The tests
    // see the removal of a finished shake through this.
    bool Holds(const ShakePtr& shake)
    {
        for (const auto& s : TheShaker().Shakes())
            if (s == shake)
                return true;
        return false;
    }

    LibraryScene scene;
};

// ---- Fade envelopes ----

struct EnvelopeCase
{
    // Becomes the suffix of the test's name through the generator at the end of the suite, so it
    // must be unique and made of letters and digits only.
    const char* name;
    bool held; // StartShake (held for good) rather than ShakeOnce
    float fadeIn;
    float fadeOut;      // ShakeOnce only
    // The length of the string is also the number of steps the test runs, so the trailing
    // characters check that the last state lasts.
    const char* states; // after each physics step: i fading in, o fading out, s sustained, x inactive,
                        // - removed from the list
};

// ShakerScene already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ShakeEnvelope : public ShakerScene, public ::testing::WithParamInterface<EnvelopeCase>
{
};

// Runs one physics step per expected character, records what the shake reports after it, and
// compares the whole run at the end, so a failure shows the complete sequence.
TEST_P(ShakeEnvelope, StatesStepByStep)
{
    const EnvelopeCase c = GetParam();
    const float magnitude = 4.0f;
    ShakePtr shake = c.held ? TheShaker().StartShake(magnitude, 10.0f, c.fadeIn)
                            : TheShaker().ShakeOnce(magnitude, 10.0f, c.fadeIn, c.fadeOut);
    std::string seen;
    for (const char* expected = c.states; *expected; ++expected)
    {
        scene.Tick(1, kStepFrame);
        // The list is asked first because the test's own pointer keeps a removed shake alive and
        // able to report a state; only its absence from the list tells '-' from 'x'.
        seen += Holds(shake) ? Letter(shake->CurrentState()) : '-';
        // The default influence is 0.15 and each centred noise sample lies within [-0.5, 0.5].
        Vector3 offset = Pose().LocalPosition();
        // At full strength this is 0.5 * 4 * 0.15 = 0.3, plus a little room for rounding.
        float bound = 0.5f * magnitude * 0.15f + 1e-5f;
        EXPECT_LE(std::fabs(offset.x), bound);
        EXPECT_LE(std::fabs(offset.y), bound);
        EXPECT_LE(std::fabs(offset.z), bound);
        // The step that finishes a fade took its position sample before its rotation sample: the
        // rotation is already at rest, the position follows at the next step.
        if (seen.back() == 'x')
        {
            // With an eight-step fade-out, the fourth step samples the position at 1/8 strength
            // and the rotation at 0, so only the rotation can be checked here.
            EXPECT_LT(platform::Quaternion::Angle(Pose().LocalRotation(), platform::Quaternion::Identity()),
                      1e-3f);
        }
        if (seen.back() == '-')
        {
            EXPECT_TRUE(Near(offset, Vector3::Zero(), 1e-6f)) << "a finished shake leaves the rest pose";
        }
    }
    EXPECT_EQ(seen, c.states);
}

// Each step advances a shake twice, so fades take half their durations in physics time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShakeEnvelope,
    ::testing::Values(
        EnvelopeCase{"OnceFullStrengthFadesOutInHalfItsTime", false, 0.0f, kEightSteps, "ooox--"},
        EnvelopeCase{"OnceLongerFadeOut", false, 0.0f, kSixteenSteps, "ooooooox-"},
        EnvelopeCase{"OnceFadesInThenOut", false, kEightSteps, kSixteenSteps, "iiisooooooox--"},
        EnvelopeCase{"OnceWithoutFadeOutIsHeldAfterFadingIn", false, kEightSteps, 0.0f, "iiisssssss"},
        EnvelopeCase{"OnceWithNoFadesFinishesAtOnce", false, 0.0f, 0.0f, "x--"},
        EnvelopeCase{"OnceWithNegativeFadeOutFinishesAtOnce", false, 0.0f, -1.0f, "x--"},
        EnvelopeCase{"HeldAtFullStrengthAtOnce", true, 0.0f, 0.0f, "ssssssssss"},
        EnvelopeCase{"HeldAfterFadingIn", true, kFourSteps, 0.0f, "issssssss"},
        EnvelopeCase{"HeldAfterALongerFadeIn", true, kEightSteps, 0.0f, "iiisssssss"}),
    [](const ::testing::TestParamInfo<EnvelopeCase>& p) { return std::string(p.param.name); });

// Checks the state before any update has run: a positive fade-in starts fading in, a zero or
// negative one goes straight to fading out, and the constructor without fades starts sustained.
TEST(ShakeStates, ConstructorsStartAsTheirFadesSay)
{
    platform::Random random(3);
    EXPECT_EQ(Shake(1, 1, 0.5f, 1.0f, random).CurrentState(), ShakeState::FadingIn);
    EXPECT_EQ(Shake(1, 1, 0.0f, 1.0f, random).CurrentState(), ShakeState::FadingOut);
    EXPECT_EQ(Shake(1, 1, -1.0f, 1.0f, random).CurrentState(), ShakeState::FadingOut);
    EXPECT_EQ(Shake(1, 1, random).CurrentState(), ShakeState::Sustained);
    Shake made(2.5f, 7.0f, 0.1f, 0.2f, random);
    EXPECT_EQ(made.Magnitude(), 2.5f);
    EXPECT_EQ(made.Roughness(), 7.0f);
    EXPECT_TRUE(made.DeleteOnInactive());
    EXPECT_FALSE(made.UseUnscaledDeltaTime());
    // A shake built directly weighs nothing on any axis until influences are set; those made
    // through the shaker's StartShake and ShakeOnce get its defaults or the ones passed in.
    EXPECT_EQ(made.PositionInfluence(), Vector3::Zero());
    EXPECT_EQ(made.RotationInfluence(), Vector3::Zero());
}

// ---- The noise arithmetic ----

// The offsets a shake must yield, worked out independently of the class from the noise itself.
struct Reference
{
    // The tick is the place in the noise; the fade is the strength multiplier, 0 for silent and 1
    // for full.
    float tick, fade;
    float magnitude, roughness, fadeIn, fadeOut;
    // True while fading in or held at full strength, false once the fade-out has begun.
    bool sustain;

    // The order matters: the noise is read at the old tick, then the fade changes, then the tick
    // moves, and the result uses the new fade with the old sample.
    Vector3 Update(float dt)
    {
        // The axes read the noise along its x axis, its y axis and its diagonal, so one tick gives
        // three different values. Subtracting 0.5 centres them on zero.
        Vector3 amt{platform::PerlinNoise(tick, 0) - 0.5f, platform::PerlinNoise(0, tick) - 0.5f,
                    platform::PerlinNoise(tick, tick) - 0.5f};
        float step = roughness * dt;
        // Tested before the fade grows, so the update that reaches full strength still counts as
        // sustained and the next one starts the fade-out. Without a fade-out the flag is never
        // cleared and the shake is held.
        if (sustain && fadeIn > 0 && fade >= 1 && fadeOut > 0)
            sustain = false;
        // Not joined to the test above, so an update that clears the flag also takes the first
        // fade-out step.
        if (sustain && fadeIn > 0 && fade < 1)
            fade += dt / fadeIn;
        else if (!sustain)
        {
            // Divides by fadeOut, so it must not be zero here. The cases without a fade-in all
            // have a fade-out, and the case without a fade-out never clears the flag.
            fade -= dt / fadeOut;
            // Uses the fade just lowered, so the movement through the noise slows down as the
            // shake dies away.
            step *= fade;
        }
        tick += step;
        return amt * magnitude * fade;
    }
};

struct NoiseCase
{
    float fadeIn, fadeOut;
    int updates;
};

TEST(ShakeNoise, OffsetsFollowTheNoiseTheFadeAndTheSlowingTick)
{
    // The counts run past the turning points. With a 0.02 s step, the first fade reaches zero
    // after 25 of its 30 updates and goes on below it; in the last, a fade-in of 0.05 s goes 0.4,
    // 0.8, 1.2, so it passes 1 and the fade-out starts from there.
    const NoiseCase cases[] = {{0.0f, 0.5f, 30}, {0.2f, 0.3f, 40}, {0.3f, 0.0f, 40}, {0.05f, 1.0f, 60}};
    const float dt = platform::Time::kFixedStep;
    for (const NoiseCase& c : cases)
    {
        // Two sources with the same seed: the shake draws its starting tick from one and the test
        // draws the same number from the other.
        platform::Random drawn(11), same(11);
        Shake shake(3.0f, 6.0f, c.fadeIn, c.fadeOut, drawn);
        Reference ref{static_cast<float>(same.Range(-100, 100)),
                      c.fadeIn > 0 ? 0.0f : 1.0f,
                      3.0f,
                      6.0f,
                      c.fadeIn,
                      c.fadeOut,
                      c.fadeIn > 0};
        for (int i = 0; i < c.updates; ++i)
        {
            Vector3 expected = ref.Update(dt);
            // ASSERT ends the test at the first mismatch, since a tick that has drifted would make
            // the later updates differ as well.
            ASSERT_TRUE(Near(shake.UpdateShake(dt), expected, 1e-5f))
                << "fade in " << c.fadeIn << ", fade out " << c.fadeOut << ", update " << i;
        }
    }
}

TEST(ShakeNoise, StartsOnAWholeNumberTickFromMinus100To99)
{
    // On a whole-number tick the noise sits at its lattice value, so the very first offset is zero; the
    // tick drawn is what the engine's integer range gives.
    platform::Random drawn(5), same(5);
    // Both sources run on through the whole loop, so this also needs each shake to draw exactly
    // one number; a second draw would put them out of step.
    for (int i = 0; i < 200; ++i)
    {
        int expected = same.Range(-100, 100);
        ASSERT_GE(expected, -100);
        ASSERT_LT(expected, 100);
        Shake shake(1.0f, 1.0f, 0.0f, 1.0f, drawn);
        Reference ref{static_cast<float>(expected), 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, false};
        ASSERT_TRUE(Near(shake.UpdateShake(0.02f), ref.Update(0.02f), 1e-6f));
        // The first offset is zero whatever the tick, so it cannot show a wrong start. This one is
        // read 1 * 0.02 * 0.98 = 0.0196 past the whole number, where the value depends on the tick
        // drawn.
        ASSERT_TRUE(Near(shake.UpdateShake(0.02f), ref.Update(0.02f), 1e-6f));
    }
}

// ---- The shaker's list and pose ----

struct RestCase
{
    // JSON pasted in right after the component's type, so it is either empty or begins with a
    // comma.
    const char* fields;
    Vector3 position;
    Vector3 euler;
};

TEST(ShakerRest, AnEmptyShakerPinsItsObjectToTheRestPoseEveryStep)
{
    const RestCase cases[] = {
        {"", Vector3::Zero(), Vector3::Zero()},
        {R"(, "m_RestPositionOffset": [1, 2, 3], "m_RestRotationOffset": [0, 0, 10])", {1, 2, 3}, {0, 0, 10}},
    };
    for (const RestCase& c : cases)
    {
        LibraryScene scene;
        // The parent sits at a height of 7 so that local and world positions differ; the rest pose
        // is expected in the parent's space.
        scene.Build(std::string(R"({"objects": [{"id": "p", "name": "Parent", "position": [0, 7, 0]},
            {"id": "o", "name": "Shaken", "parent": "p", "position": [5, 5, 5], "rotation": [30, 45, 0],
             "components": [{"type": "Shaker")") +
                    c.fields + "}]}]}");
        platform::Transform& pose = scene.Find("Shaken").GetTransform();
        scene.Tick(1, kStepFrame);
        EXPECT_TRUE(Near(pose.LocalPosition(), c.position)) << c.fields;
        EXPECT_TRUE(Near(pose.LocalEulerAngles(), c.euler)) << c.fields;
        // Moves the object by hand to show that the rest pose is written again at each step, not
        // only at the start.
        pose.SetLocalPosition({9, 9, 9});
        pose.SetLocalEulerAngles({0, 90, 0});
        scene.Tick(1, kStepFrame);
        EXPECT_TRUE(Near(pose.LocalPosition(), c.position)) << "moved back at the next step";
        EXPECT_TRUE(Near(pose.LocalEulerAngles(), c.euler));
    }
}

TEST_F(ShakerScene, ShakesMoveThePoseAndClearPutsItBack)
{
    ShakePtr kept = TheShaker().StartShake(2.0f, 5.0f, 0.0f);
    EXPECT_EQ(kept->PositionInfluence(), Vector3(0.15f, 0.15f, 0.15f));
    EXPECT_EQ(kept->RotationInfluence(), Vector3(1, 1, 1));
    // More than one step is needed: the first position sample falls on a whole-number tick, where
    // the noise gives no offset.
    scene.Tick(3, kStepFrame);
    EXPECT_GT(Pose().LocalPosition().Magnitude(), 1e-3f);
    EXPECT_GT(platform::Quaternion::Angle(Pose().LocalRotation(), platform::Quaternion::Identity()), 1e-3f);

    // Clear empties the list but leaves the shakes themselves as they were. The pose goes back
    // only when the next physics step writes it.
    TheShaker().Clear();
    EXPECT_EQ(kept->CurrentState(), ShakeState::Sustained) << "the caller still holds the shake";
    scene.Tick(1, kStepFrame);
    EXPECT_TRUE(Near(Pose().LocalPosition(), Vector3::Zero(), 1e-6f));
    EXPECT_LT(platform::Quaternion::Angle(Pose().LocalRotation(), platform::Quaternion::Identity()), 1e-3f);
}

TEST_F(ShakerScene, GivenInfluencesWeightEachAxis)
{
    TheShaker().ShakeOnce(2.0f, 5.0f, 0.0f, 10.0f, {0, 1, 0}, {0, 0, 0});
    scene.Tick(5, kStepFrame);
    Vector3 p = Pose().LocalPosition();
    // An exact comparison works because a sample multiplied by a zero influence is zero, without
    // rounding.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_NE(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_LT(platform::Quaternion::Angle(Pose().LocalRotation(), platform::Quaternion::Identity()), 1e-3f);
}

TEST_F(ShakerScene, AHeldShakeFromTheShortConstructorIsSilentUntilItFadesIn)
{
    platform::Random random(21);
    auto silent = std::make_shared<Shake>(3.0f, 8.0f, random);
    // Influences must be set here: with the zero ones of a new shake the pose would stay still at
    // any strength, and the silence below would prove nothing.
    silent->SetPositionInfluence({1, 1, 1});
    silent->SetRotationInfluence({1, 1, 1});
    EXPECT_EQ(TheShaker().Shake(silent), silent);
    EXPECT_EQ(silent->PositionInfluence(), Vector3(1, 1, 1)) << "added as it is";
    for (int i = 0; i < 10; ++i)
    {
        scene.Tick(1, kStepFrame);
        ASSERT_EQ(silent->CurrentState(), ShakeState::Sustained);
        ASSERT_TRUE(Near(Pose().LocalPosition(), Vector3::Zero(), 0.0f)) << "step " << i;
    }
    // A fade-in of zero length goes to full strength at once. The tick kept moving through the
    // silent steps, 20 updates of 8 * 0.02 = 3.2 in all, so it is off the whole numbers and a
    // single step already shows movement.
    silent->StartFadeIn(0.0f);
    scene.Tick(1, kStepFrame);
    EXPECT_GT(Pose().LocalPosition().Magnitude(), 1e-3f);

    // The reverse case: full strength but zero influences. The list is cleared before it is added
    // because the first shake now moves the pose.
    auto unweighted = std::make_shared<Shake>(3.0f, 8.0f, random);
    unweighted->StartFadeIn(0.0f);
    TheShaker().Clear();
    TheShaker().Shake(unweighted);
    scene.Tick(5, kStepFrame);
    EXPECT_TRUE(Near(Pose().LocalPosition(), Vector3::Zero(), 0.0f)) << "zero influences weigh nothing";
    EXPECT_EQ(TheShaker().Shake(nullptr), nullptr);
    EXPECT_EQ(TheShaker().Shakes().size(), 1u) << "a null shake is not added";
}

TEST_F(ShakerScene, StartFadeInContinuesFromTheCurrentStrength)
{
    ShakePtr shake = TheShaker().ShakeOnce(1.0f, 1.0f, 0.0f, kSixteenSteps);
    scene.Tick(4, kStepFrame); // multiplier 1 - 8/16
    // Two steps from 1/2 reach full strength; starting again from zero would take four, so the
    // states below tell the two apart.
    shake->StartFadeIn(kEightSteps);
    EXPECT_EQ(shake->CurrentState(), ShakeState::FadingIn);
    scene.Tick(1, kStepFrame); // 1/2 + 2/8
    EXPECT_EQ(shake->CurrentState(), ShakeState::FadingIn);
    scene.Tick(1, kStepFrame); // 1/2 + 4/8: full again, and held for good
    EXPECT_EQ(shake->CurrentState(), ShakeState::Sustained);
    // Longer than the eight steps the original fade-out needed in full, which shows that the new
    // fade-in has cancelled it.
    scene.Tick(20, kStepFrame);
    EXPECT_EQ(shake->CurrentState(), ShakeState::Sustained);
}

TEST_F(ShakerScene, RemovingAFinishedShakeDoesNotSkipTheOneBehindIt)
{
    // The order of adding matters: the shake that ends first must have another behind it, which
    // moves up when it is removed.
    ShakePtr held = TheShaker().StartShake(1.0f, 1.0f, 0.0f);
    ShakePtr brief = TheShaker().ShakeOnce(1.0f, 1.0f, 0.0f, kEightSteps);    // inactive after 4 steps
    ShakePtr behind = TheShaker().ShakeOnce(1.0f, 1.0f, 0.0f, kSixteenSteps); // inactive after 8 steps
    scene.Tick(4, kStepFrame);
    EXPECT_EQ(brief->CurrentState(), ShakeState::Inactive);
    scene.Tick(1, kStepFrame); // removes `brief` and must still advance `behind`
    EXPECT_FALSE(Holds(brief));
    EXPECT_TRUE(Holds(behind));
    // Seven steps in all leave this shake at 1 - 14/16, still fading; the eighth takes it to zero.
    scene.Tick(2, kStepFrame);
    EXPECT_EQ(behind->CurrentState(), ShakeState::FadingOut);
    scene.Tick(1, kStepFrame);
    EXPECT_EQ(behind->CurrentState(), ShakeState::Inactive)
        << "a skipped update would leave it a step behind";
    scene.Tick(1, kStepFrame);
    EXPECT_EQ(TheShaker().Shakes().size(), 1u);
    EXPECT_TRUE(Holds(held));
}

TEST(ShakerSums, TwoShakesAddUpAndEachDrawsItsOwnStart)
{
    LibraryScene scene;
    scene.Build(R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "Shaker"}]},
        {"id": "b", "name": "B", "components": [{"type": "Shaker"}]},
        {"id": "ab", "name": "AB", "components": [{"type": "Shaker"}]}]})");
    // Twins: shakes built from random sources in the same state start at the same point of the noise.
    auto make = [](std::uint64_t seed, float magnitude)
    {
        platform::Random random(seed);
        auto shake = std::make_shared<Shake>(magnitude, 4.0f, 0.0f, 1.0f, random);
        shake->SetPositionInfluence({1, 1, 1});
        shake->SetRotationInfluence({2, 2, 2});
        return shake;
    };
    // Twins are used instead of one shake in two lists, because each shaker would then advance the
    // shared shake and it would run at double pace.
    scene.Get<Shaker>("A").Shake(make(1, 1.0f));
    scene.Get<Shaker>("B").Shake(make(2, 3.0f));
    scene.Get<Shaker>("AB").Shake(make(1, 1.0f));
    scene.Get<Shaker>("AB").Shake(make(2, 3.0f));
    // Six steps use up 12 * 0.02 = 0.24 s of the one-second fade-out, so both shakes are still
    // moving when they are compared.
    scene.Tick(6, kStepFrame);
    auto position = [&](const char* name) { return scene.Find(name).GetTransform().LocalPosition(); };
    // The positions can simply be added because the three objects rest at zero.
    EXPECT_TRUE(Near(position("AB"), position("A") + position("B"), 1e-5f));

    // Made by the shaker, two shakes with the same settings start at different points.
    ShakePtr first = scene.Get<Shaker>("A").ShakeOnce(1.0f, 4.0f, 0.0f, 1.0f);
    ShakePtr second = scene.Get<Shaker>("B").ShakeOnce(1.0f, 4.0f, 0.0f, 1.0f);
    // The twins are still running on these objects. Clearing both lists and adding the new shakes
    // back leaves one shake on each, so the positions can differ only through their starting
    // points.
    scene.Get<Shaker>("A").Clear();
    scene.Get<Shaker>("B").Clear();
    scene.Get<Shaker>("A").Shake(first);
    scene.Get<Shaker>("B").Shake(second);
    scene.Tick(3, kStepFrame);
    EXPECT_NE(position("A"), position("B"));
}

TEST(ShakerSums, RunOncePerPhysicsStepNotPerFrame)
{
    LibraryScene scene;
    scene.Build(R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Shaker"}]}]})");
    scene.Tick(1, kStepFrame);
    ShakePtr shake = scene.Get<Shaker>("A").ShakeOnce(1.0f, 1.0f, 0.0f, kSixteenSteps);
    // Two frames make one physics step, and eight steps at 2/16 each bring the fade-out to zero.
    scene.Tick(16, platform::Time::kFixedStep / 2); // 8 steps in 16 frames
    EXPECT_EQ(shake->CurrentState(), ShakeState::Inactive);
}

TEST(ShakerSums, ShakesRunOnGameTimeSlowedByTheTimeScale)
{
    // A 16-step fade-out, sampled twice a step, ends on the 8th step of game time however long the real
    // frames are; at half speed those steps take twice the real time.
    LibraryScene scene;
    scene.Build(R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Shaker"}]}]})");
    scene.Tick(1, kStepFrame);
    scene.Time().SetTimeScale(0.5f);
    ShakePtr shake = scene.Get<Shaker>("A").ShakeOnce(1.0f, 1.0f, 0.0f, kSixteenSteps);
    int steps = 0;
    // The cap keeps the test from hanging if the shake never ends; the count below would then be
    // 100 and fail.
    while (shake->CurrentState() != ShakeState::Inactive && steps < 100)
    {
        scene.Tick(1, 2 * kStepFrame); // one step of game time
        ++steps;
    }
    EXPECT_EQ(steps, 8);

    // Paused, a shake holds where it is.
    ShakePtr held = scene.Get<Shaker>("A").StartShake(1.0f, 4.0f, 0.0f);
    scene.Time().SetTimeScale(1.0f);
    // Runs at normal speed first, so that the pose held during the pause is one the shake has
    // produced.
    scene.Tick(3, kStepFrame);
    scene.Time().SetTimeScale(0.0f);
    const Vector3 paused = scene.Find("A").GetTransform().LocalPosition();
    scene.Tick(10, kStepFrame);
    // Exact equality, because at a time scale of zero no physics step runs to write the pose.
    EXPECT_EQ(scene.Find("A").GetTransform().LocalPosition(), paused);
    EXPECT_EQ(held->CurrentState(), ShakeState::Sustained);
}

// ---- The UI shaker ----

TEST(ShakerUIRest, HoldsTheRectAtThePoseItHadAtStartPlusTheShakes)
{
    LibraryScene scene;
    scene.Build(R"({"objects": [
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}]},
        {"id": "panel", "name": "Panel", "parent": "canvas", "rotation": [0, 0, 15],
         "components": [{"type": "UiRect", "anchoredPosition": [30, 40]}, {"type": "ShakerUI",
           "m_DefaultPositionInfluence": [10, 10, 0], "m_DefaultRotationInfluence": [0, 0, 5]}]}]})");
    platform::Transform& pose = scene.Find("Panel").GetTransform();
    scene.Tick(1, kStepFrame);
    // Read after the first tick, when the shaker has started but has no shakes, so this is the
    // pose it should come back to.
    const Vector3 rest = pose.LocalPosition();
    const Vector3 restEuler = pose.LocalEulerAngles();
    EXPECT_NEAR(restEuler.z, 15.0f, 1e-3f);

    auto& shaker = scene.Get<ShakerUI>("Panel");
    ShakePtr shake = shaker.StartShake(1.0f, 5.0f, 0.0f);
    EXPECT_EQ(shake->PositionInfluence(), Vector3(10, 10, 0));
    scene.Tick(4, kStepFrame);
    Vector3 moved = pose.LocalPosition() - rest;
    EXPECT_GT(std::fabs(moved.x) + std::fabs(moved.y), 1e-2f);
    EXPECT_EQ(moved.z, 0.0f);
    // The raw angles can be subtracted: the shake adds at most 0.5 * 5 = 2.5 degrees to 15, far
    // from the wrap at 360.
    EXPECT_GT(std::fabs(pose.LocalEulerAngles().z - restEuler.z), 1e-3f);

    shaker.Clear();
    scene.Tick(1, kStepFrame);
    EXPECT_TRUE(Near(pose.LocalPosition(), rest, 1e-4f));
    EXPECT_TRUE(Near(pose.LocalEulerAngles(), restEuler, 1e-3f));
}

TEST(ShakerUIRest, TheRestPoseIsTheRectsPlaceInsideAParentThatIsLaidOutElsewhere)
{
    LibraryScene scene;
    // The frame is scaled by two and anchored at the canvas corner, so the panel's local and world
    // positions are far apart and mixing them up would show.
    scene.Build(R"({"objects": [
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}]},
        {"id": "frame", "name": "Frame", "parent": "canvas", "scale": [2, 2, 1], "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 300],
           "anchoredPosition": [200, 300]}]},
        {"id": "panel", "name": "Panel", "parent": "frame", "components": [
          {"type": "UiRect", "anchoredPosition": [30, 40]}, {"type": "ShakerUI"}]}]})");
    platform::Transform& pose = scene.Find("Panel").GetTransform();
    // Read before the first tick, so the shaker is compared with the layout and not with its own
    // output.
    const Vector3 laidOut = pose.LocalPosition();
    scene.Tick(3, kStepFrame);
    EXPECT_TRUE(Near(pose.LocalPosition(), laidOut, 1e-4f))
        << "an idle shaker keeps the rect where it was laid out";
    // Guards the setup: if the two positions were equal, the check above would pass whichever one
    // the shaker used.
    EXPECT_GT((pose.Position() - pose.LocalPosition()).Magnitude(), 100.0f)
        << "the parent really is elsewhere";
}
} // namespace
