// Particle effects over real frames: emission counts, lifetimes, stopping, cycles, restarts and determinism.
#include "tests/effects/EffectsTestScene.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace platform;
using fusebolt_test::EffectsTestScene;

namespace
{
// Plays particle effects in a small engine at 60 frames a second and checks how many particles
// live, where they are and how they look. Most tests take an effect with emission and movement
// turned off, switch on just what they examine, and then tick to the frame where something is due.
// Calls such as play, stop and clear act at once, while emission, ageing and motion happen only in
// ticks. The file-based tests read JSON, wake or copy the result, and check both the reported
// problems and the values the effect ends up with.
struct RateCase
{
    float rate;
    int frames;
    // Emitted and live particles are the same number here, since the helper gives each a life of
    // 100 s and the longest case runs for 5 s.
    int expected;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.rate << " per second for " << c.frames << " frames";
}

class RateEmission : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(RateEmission, EmitsOneParticleEachPeriodAfterTheFirst)
{
    const RateCase c = GetParam();
    EffectsTestScene scene;
    // Capturing by reference is fine because the setup runs before Effect returns and is not kept
    // by the test.
    ParticleEffect& effect = scene.Effect([&](ParticleEffect& e) { e.SetRateOverTime(c.rate); });
    scene.Tick(c.frames);
    EXPECT_EQ(effect.ParticleCount(), c.expected);
}

// The count is the elapsed time times the rate, rounded down: 61 frames at 30 a second give 30.5,
// so 30. At 0.5 a second the first is due after 120 frames. At 1000 a second several fall in one
// frame, and the fractions left over must be carried on to reach exactly 1000.
INSTANTIATE_TEST_SUITE_P(
    Rates, RateEmission,
    ::testing::Values(RateCase{10.0f, 5, 0},    // first particle is due at 0.1 s
                      RateCase{10.0f, 6, 1},    // ... and comes in the frame that reaches it
                      RateCase{10.0f, 60, 10},  // a whole second
                      RateCase{10.0f, 300, 50}, // the count goes on across 5 s cycles
                      RateCase{60.0f, 1, 1}, RateCase{60.0f, 120, 120}, RateCase{30.0f, 61, 30},
                      RateCase{0.5f, 119, 0}, RateCase{0.5f, 120, 1}, RateCase{1000.0f, 60, 1000}));

struct BurstCase
{
    // Counted from the start of the run, not from the previous case, so the cases must be listed
    // in rising order.
    int frame;
    int count; // live particles after that many frames
};

TEST(ParticleBursts, FireInTheFrameThatReachesTheirTimeAndRepeatEachCycle)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            e.SetDuration(1.0f);
            e.SetBursts({{0.0f, 5}, {0.5f, 20}});
        });
    // Frame 1 fires the burst at time 0 and frame 30 the one at 0.5 s, giving 5 and then 25. Frame
    // 60 ends the cycle without firing anything, frame 61 opens the next one with 5 more, frame 90
    // brings 50 and frame 121 brings 55.
    const BurstCase cases[] = {{1, 5}, {29, 5}, {30, 25}, {59, 25}, {60, 25}, {61, 30}, {90, 50}, {121, 55}};
    int ticked = 0;
    for (const BurstCase& c : cases)
    {
        // Ticks only the difference, so one effect runs on through the whole table and a burst
        // fired twice or missed shifts the later counts too.
        scene.Tick(c.frame - ticked);
        ticked = c.frame;
        EXPECT_EQ(effect.ParticleCount(), c.count) << "after frame " << c.frame;
    }
}

TEST(ParticleBursts, OneShotFiresOnceAndStartDelayPostponesTheCycle)
{
    EffectsTestScene scene;
    ParticleEffect& oneShot = scene.Effect(
        [](ParticleEffect& e)
        {
            e.SetDuration(1.0f);
            e.SetLooping(false);
            e.SetBursts({{0.0f, 3}});
        });
    ParticleEffect& delayed = scene.Effect(
        [](ParticleEffect& e)
        {
            // The delay comes before the cycle's time 0, so the burst at 0 is due 0.5 s after the
            // start, in frame 30.
            e.SetStartDelay(0.5f);
            e.SetBursts({{0.0f, 4}});
        });
    scene.Tick(29);
    EXPECT_EQ(oneShot.ParticleCount(), 3);
    EXPECT_EQ(delayed.ParticleCount(), 0) << "still in its delay";
    EXPECT_TRUE(delayed.IsPlaying()) << "a delay is part of playing";
    scene.Tick(1);
    EXPECT_EQ(delayed.ParticleCount(), 4);
    // Far beyond the one-shot's 1 s cycle, so a second firing would show. Its particles live 100
    // s, which is why it still counts as playing although it emits nothing.
    scene.Tick(300);
    EXPECT_EQ(oneShot.ParticleCount(), 3);
    EXPECT_FALSE(oneShot.IsEmitting());
    EXPECT_TRUE(oneShot.IsPlaying()) << "a one-shot plays until its last particle is gone";
}

TEST(ParticleLifetime, ParticlesDieWhenTheirLifetimeIsUsedUp)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            // Equal bounds take the chance out of the lifetime, so all five particles must die in
            // the same frame.
            e.SetStartLifetime(0.5f, 0.5f);
            e.SetBursts({{0.0f, 5}});
        });
    scene.Tick(29);
    EXPECT_EQ(effect.ParticleCount(), 5);
    scene.Tick(1);
    EXPECT_EQ(effect.ParticleCount(), 0) << "born in frame 1, 0.5 s old at the end of frame 30";
}

TEST(ParticleStop, StoppedOnlyOnceTheLastParticleHasDied)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            e.SetRateOverTime(60.0f);
            // The spread of lifetimes makes particles die at different times, so the effect passes
            // through many frames in which it has been stopped but still has live particles.
            e.SetStartLifetime(0.25f, 1.0f);
        });
    scene.Tick(30);
    const int before = effect.ParticleCount();
    ASSERT_GT(before, 0);
    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_FALSE(effect.IsStopped()) << "particles are still alive";
    EXPECT_EQ(effect.ParticleCount(), before) << "Stop keeps the live particles";
    int last = before;
    int frames = 0;
    // The frame limit ends the loop even if the effect never reports that it has stopped. The
    // check after the loop then fails instead of the test hanging.
    while (!effect.IsStopped() && frames < 120)
    {
        scene.Tick();
        ++frames;
        EXPECT_LE(effect.ParticleCount(), last) << "nothing new after Stop";
        // Checked in every frame, so the stopped state must begin exactly with the last death,
        // neither a frame early nor a frame late.
        EXPECT_EQ(effect.IsStopped(), effect.ParticleCount() == 0);
        last = effect.ParticleCount();
    }
    EXPECT_TRUE(effect.IsStopped());
    EXPECT_GT(frames, 40) << "the youngest particles lived up to a second";
    // The last particle can be born no later than the frame before Stop and lives at most 1 s, so
    // 60 frames are the upper limit.
    EXPECT_LE(frames, 60);
}

TEST(ParticleStop, OneShotStopsByItselfWhileALoopingEffectGoesOn)
{
    EffectsTestScene scene;
    auto setup = [](bool looping)
    {
        // The flag is captured by value because the returned setup is called after this function's
        // parameter is gone.
        return [looping](ParticleEffect& e)
        {
            e.SetDuration(1.0f);
            e.SetLooping(looping);
            e.SetRateOverTime(10.0f);
            e.SetStartLifetime(0.5f, 0.5f);
        };
    };
    ParticleEffect& oneShot = scene.Effect(setup(false));
    ParticleEffect& looping = scene.Effect(setup(true));
    // The one-shot's last particle is due at exactly 1 s, in the same frame that ends its cycle.
    // It must still be born, and it keeps the effect playing for another half second.
    scene.Tick(60);
    EXPECT_FALSE(oneShot.IsEmitting());
    EXPECT_TRUE(oneShot.IsPlaying());
    scene.Tick(30);
    EXPECT_TRUE(oneShot.IsStopped()) << "its last particle, born at 1 s, died at 1.5 s";
    EXPECT_FALSE(oneShot.IsPlaying());
    scene.Tick(600);
    EXPECT_TRUE(looping.IsPlaying());
    // After 690 frames, or 11.5 s, the live particles are those born at 11.1 to 11.5 s. The one
    // born at 11.0 s has just used up its life.
    EXPECT_EQ(looping.ParticleCount(), 5) << "ten a second, each living half a second";
}

TEST(ParticlePlay, PlayRestartsTheCycleAndKeepsLiveParticles)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            e.SetDuration(1.0f);
            e.SetLooping(false);
            e.SetBursts({{0.0f, 4}, {0.5f, 1}});
        });
    // 90 frames take the one-shot past its 1 s cycle, with 4 + 1 particles still alive, so the
    // restart begins from an effect that no longer emits.
    scene.Tick(90);
    ASSERT_EQ(effect.ParticleCount(), 5);
    ASSERT_FALSE(effect.IsEmitting());
    effect.Play();
    EXPECT_TRUE(effect.IsEmitting());
    EXPECT_FLOAT_EQ(effect.CycleTime(), 0.0f);
    scene.Tick();
    // The five old particles stay and the burst at time 0 adds four. Clearing on Play would leave
    // 4 here.
    EXPECT_EQ(effect.ParticleCount(), 9) << "the first burst fires again";
    scene.Tick(30);
    EXPECT_EQ(effect.ParticleCount(), 10) << "and so does the second";
    effect.Clear();
    EXPECT_EQ(effect.ParticleCount(), 0);
    EXPECT_TRUE(effect.IsPlaying()) << "Clear does not stop";
}

TEST(ParticlePlay, PlayStopAndClearReachChildEffects)
{
    EffectsTestScene scene;
    auto quiet = [](ParticleEffect& e)
    {
        // With play on awake off, nothing starts until a test calls Play, so what plays afterwards
        // shows how far that call reached.
        e.SetPlayOnAwake(false);
        e.SetBursts({{0.0f, 2}});
    };
    ParticleEffect& parent = scene.Effect(quiet, nullptr, "parent");
    ParticleEffect& child = scene.Effect(quiet, &parent.GetTransform(), "child");
    ParticleEffect& grandchild = scene.Effect(quiet, &child.GetTransform(), "grandchild");
    EXPECT_TRUE(parent.IsStopped());
    EXPECT_TRUE(grandchild.IsStopped()) << "nothing plays without playOnAwake";
    child.Play();
    EXPECT_FALSE(parent.IsPlaying()) << "a child does not play its parent";
    EXPECT_TRUE(grandchild.IsPlaying());
    // Restarts the child and grandchild, which are already playing but have not yet been through a
    // frame. Each burst therefore fires once, giving 2 particles in each effect and not 4.
    parent.Play();
    scene.Tick();
    for (ParticleEffect* e : {&parent, &child, &grandchild})
        EXPECT_EQ(e->ParticleCount(), 2) << e->Object().Name();
    parent.Stop();
    EXPECT_FALSE(grandchild.IsPlaying());
    // Stopping left the grandchild's particles alive, so it was not playing but not stopped
    // either. Clearing from the parent removes them, and that completes the stop.
    parent.Clear();
    EXPECT_TRUE(grandchild.IsStopped());
}

TEST(ParticlePlay, SwitchingTheObjectOffClearsAndOnAgainReplays)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect([](ParticleEffect& e) { e.SetBursts({{0.0f, 3}}); });
    scene.Tick();
    ASSERT_EQ(effect.ParticleCount(), 3);
    // Takes effect in the call itself: particles and playing state are gone before another frame
    // is ticked.
    effect.Object().SetActive(false);
    EXPECT_TRUE(effect.IsStopped());
    EXPECT_EQ(effect.ParticleCount(), 0);
    effect.Play();
    EXPECT_TRUE(effect.IsStopped()) << "an effect on an inactive object does not play";
    scene.Tick(10);
    // Changed while the object is off, so the new value can only matter at the next switch-on. The
    // same is done below with the opposite value.
    effect.SetPlayOnAwake(false);
    effect.Object().SetActive(true);
    EXPECT_TRUE(effect.IsStopped());
    effect.Object().SetActive(false);
    effect.SetPlayOnAwake(true);
    effect.Object().SetActive(true);
    EXPECT_TRUE(effect.IsPlaying()) << "plays on awake each time it is switched on";
    scene.Tick();
    EXPECT_EQ(effect.ParticleCount(), 3);
}

TEST(ParticlePlay, EffectsSwitchedOnBeforeTheSystemExistedAreTakenIn)
{
    // Uses a bare engine, since the shared scene creates its effects system together with the
    // engine and could not show an effect that wakes first.
    Engine engine;
    SceneObject& o = engine.GetWorld().CreateDormantObject("early");
    auto& effect = o.AddComponent<ParticleEffect>();
    effect.SetRateOverTime(60.0f);
    engine.GetWorld().FinishBuild({&o});
    engine.Tick(EffectsTestScene::kFrame);
    EXPECT_EQ(effect.ParticleCount(), 0) << "nothing advances effects yet";
    // Creating the system has to pick up the effect that is already awake, not only those that
    // wake later.
    EffectsSystem effects(engine);
    engine.Tick(EffectsTestScene::kFrame);
    // One particle and not two: at 60 a second each frame gives one, and the frame before the
    // system existed is not made up for.
    EXPECT_EQ(effect.ParticleCount(), 1);
}

TEST(ParticleLimits, MaxParticlesDropsFurtherEmissions)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            // The first burst and the steady rate reach 7 within two frames, so the second burst
            // and the rest of the rate find no room. With lives of 100 s nothing makes space
            // again.
            e.SetMaxParticles(7);
            e.SetBursts({{0.0f, 5}, {0.1f, 5}});
            e.SetRateOverTime(60.0f);
        });
    scene.Tick(60);
    EXPECT_EQ(effect.ParticleCount(), 7);
}

TEST(ParticleLimits, AHugeBurstFillsOnlyTheRoomLeftEachCycle)
{
    // A file's burst count is any 32-bit number; the frame that fires it must not try each one in turn.
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            e.SetDuration(1.0f);
            e.SetLooping(true);
            e.SetStartLifetime(0.5f, 0.5f);
            e.SetMaxParticles(200);
            // The last count is the largest 32-bit signed number, so adding even one live particle
            // to it would overflow. The room left has to limit the count before it is used.
            e.SetBursts({{0.0f, 2'000'000'000}, {0.25f, 2'000'000'000}, {0.5f, 2'147'483'647}});
        });
    scene.Tick(1);
    EXPECT_EQ(effect.ParticleCount(), 200);
    scene.Tick(15); // 0.25 s: the second burst finds no room
    EXPECT_EQ(effect.ParticleCount(), 200);
    // The first 200 particles live only half a second, so the 200 counted at frame 76 must come
    // from a later burst that refilled the space.
    scene.Tick(60); // every cycle refills the room its dead particles left, and no more
    EXPECT_EQ(effect.ParticleCount(), 200);
}

TEST(ParticleLimits, TimeScaleZeroFreezesEffects)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect([](ParticleEffect& e) { e.SetRateOverTime(60.0f); });
    scene.Tick(10);
    scene.engine.GetTime().SetTimeScale(0.0f);
    scene.Tick(60);
    // 10 frames at 60 a second gave 10 particles. The 60 frames with no passing time add none and
    // let none grow older.
    EXPECT_EQ(effect.ParticleCount(), 10);
}

// ---- Motion and looks -------------------------------------------------------------------------------------

std::vector<ParticleView> Snapshot(const ParticleEffect& effect)
{
    std::vector<ParticleView> out;
    effect.ReadParticles(out);
    return out;
}

// Speed, lifetime and direction are all drawn at random here, so a different sequence of random
// numbers shows quickly. It sets no seed, which leaves the callers to choose one or to test the
// default.
void ConeSpray(ParticleEffect& e)
{
    e.SetRateOverTime(30.0f);
    e.SetBursts({{0.0f, 20}});
    e.SetStartSpeed(1.0f, 6.0f);
    e.SetStartLifetime(0.5f, 2.0f);
    e.SetShape(ParticleShape::Cone, 30.0f, 0.5f);
    e.SetGravityModifier(0.5f);
}

TEST(ParticleDeterminism, SameSeedGivesTheSameParticles)
{
    EffectsTestScene scene;
    ParticleEffect& a = scene.Effect(
        [](ParticleEffect& e)
        {
            ConeSpray(e);
            e.SetRandomSeed(42);
        });
    // A separate object with the same seed as the first, so an explicit seed alone must decide the
    // pattern, whatever object the effect is on.
    ParticleEffect& b = scene.Effect(
        [](ParticleEffect& e)
        {
            ConeSpray(e);
            e.SetRandomSeed(42);
        });
    ParticleEffect& other = scene.Effect(
        [](ParticleEffect& e)
        {
            ConeSpray(e);
            e.SetRandomSeed(7);
        });
    // 45 frames are longer than the shortest lifetime of 0.5 s, so particles have begun to die and
    // the comparison by index also covers the order in which the list closes its gaps.
    scene.Tick(45);
    auto pa = Snapshot(a);
    auto pb = Snapshot(b);
    auto po = Snapshot(other);
    ASSERT_EQ(pa.size(), pb.size());
    ASSERT_FALSE(pa.empty());
    bool anyDiffers = false;
    for (size_t i = 0; i < pa.size(); ++i)
    {
        EXPECT_EQ(pa[i].position, pb[i].position) << i;
        // Random lifetimes can leave the other effect with fewer live particles. An index beyond
        // its end counts as a difference and is not read.
        anyDiffers |= i >= po.size() || !(pa[i].position == po[i].position);
    }
    EXPECT_TRUE(anyDiffers) << "another seed draws another pattern";
}

TEST(ParticleDeterminism, RunsWithTheSameObjectsRepeatExactly)
{
    auto run = []
    {
        // Each run builds its own engine with the same default seed and makes the same objects in
        // the same order. The effect has no seed of its own, so the repeat rests on these.
        EffectsTestScene scene;
        scene.World().CreateObject("something made first");
        ParticleEffect& e = scene.Effect(ConeSpray);
        scene.Tick(20);
        e.Play(); // a new play draws a new pattern, the same in every run
        scene.Tick(20);
        return Snapshot(e);
    };
    auto first = run();
    auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].position, second[i].position) << i;
}

TEST(ParticleMotion, ShapesPlaceAndAimNewParticles)
{
    EffectsTestScene scene;
    auto burst = [](ParticleShape shape, float angle, float radius)
    {
        return [=](ParticleEffect& e)
        {
            e.SetBursts({{0.0f, 200}});
            e.SetShape(shape, angle, radius);
            e.SetStartSpeed(1.0f, 1.0f);
            // Matches the burst, so the limit cuts none of the 200 particles off.
            e.SetMaxParticles(200);
        };
    };
    // Particles start up to 2 m from the centre and move 1 m straight outwards, so after a second
    // they are between 1 and 3 m away. One that moved inwards would fall below the lower bound.
    ParticleEffect& sphere = scene.Effect(burst(ParticleShape::Sphere, 0.0f, 2.0f));
    // With a radius of 0 the particles all start at the tip, so their distance is just the 1 m
    // travelled, and an angle of at most 20 degrees keeps z at about 0.94 or more.
    ParticleEffect& cone = scene.Effect(burst(ParticleShape::Cone, 20.0f, 0.0f));
    // The radius of 5 is there to be ignored: a point that used it would not leave its particles
    // exactly 1 m from the origin.
    ParticleEffect& point = scene.Effect(burst(ParticleShape::Point, 0.0f, 5.0f));
    scene.Tick(60); // one second at 1 m/s
    for (const ParticleView& p : Snapshot(sphere))
    {
        EXPECT_LE(p.position.Magnitude(), 3.0f + 1e-3f);
        EXPECT_GE(p.position.Magnitude(), 1.0f - 1e-3f);
    }
    for (const ParticleView& p : Snapshot(cone))
    {
        EXPECT_NEAR(p.position.Magnitude(), 1.0f, 1e-3f);
        EXPECT_GE(p.position.z, std::cos(20.0f * 3.14159265f / 180.0f) - 1e-3f) << "within 20 degrees of +z";
    }
    float lowestZ = 1.0f;
    for (const ParticleView& p : Snapshot(point))
    {
        EXPECT_NEAR(p.position.Magnitude(), 1.0f, 1e-3f) << "a point starts every particle at the origin";
        lowestZ = std::min(lowestZ, p.position.z);
    }
    EXPECT_LT(lowestZ, -0.5f) << "a point sprays in every direction";
}

TEST(ParticleMotion, LocalParticlesFollowTheirObjectAndWorldParticlesStay)
{
    EffectsTestScene scene;
    auto still = [](SimulationSpace space)
    {
        return [space](ParticleEffect& e)
        {
            e.SetBursts({{0.0f, 1}});
            e.SetSimulationSpace(space);
        };
    };
    ParticleEffect& local = scene.Effect(still(SimulationSpace::Local));
    ParticleEffect& world = scene.Effect(still(SimulationSpace::World));
    // Moved before the first frame, so both particles are born at x 1. The second move, to x 10,
    // comes when they are already alive and is what separates the two spaces.
    local.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    world.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    scene.Tick();
    local.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    world.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    scene.Tick();
    // Particles are read back in world coordinates in either space, so the local one shows its
    // object's new position although it has not moved within the object.
    EXPECT_EQ(local.GetParticle(0).position, (Vector3{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(world.GetParticle(0).position, (Vector3{1.0f, 0.0f, 0.0f}));
}

TEST(ParticleMotion, GravityPullsTowardsWorldDownInEitherSpace)
{
    EffectsTestScene scene;
    auto falling = [](SimulationSpace space)
    {
        return [space](ParticleEffect& e)
        {
            e.SetBursts({{0.0f, 1}});
            e.SetGravityModifier(1.0f);
            e.SetSimulationSpace(space);
        };
    };
    ParticleEffect& local = scene.Effect(falling(SimulationSpace::Local));
    ParticleEffect& world = scene.Effect(falling(SimulationSpace::World));
    // Turned by 90 degrees about x, the emitter's own down points along the world's z axis.
    // Gravity must be converted into the local space, or the particle would drift in z.
    local.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f}); // a turned emitter still drops things down
    scene.Tick(60);
    for (ParticleEffect* e : {&local, &world})
    {
        Vector3 p = e->GetParticle(0).position;
        // After 1 s a fall from rest covers half of g. The tolerance leaves room for the fall
        // being added up frame by frame.
        EXPECT_NEAR(p.y, -0.5f * ParticleEffect::kGravity, 0.1f);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    }
}

TEST(ParticleLooks, ColourAndSizeFollowTheLifetime)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            e.SetBursts({{0.0f, 1}});
            e.SetStartLifetime(1.0f, 1.0f);
            e.SetStartSize(2.0f);
            e.SetStartColor({1.0f, 0.5f, 1.0f, 1.0f});
            // The colour over the lifetime multiplies the start colour. The green start of 0.5
            // shows this: its factor stays 1, so green must stay 0.5, while red and alpha fall to
            // 0.5 at half life.
            e.SetColorOverLifetime({1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f});
            e.SetSizeOverLifetime(1.0f, 0.0f);
        });
    scene.Tick(30);
    ParticleView half = effect.GetParticle(0);
    // 30 of 60 frames are half the life, where the size factor between 1 and 0 is 0.5, and 2 times
    // 0.5 is 1.
    EXPECT_NEAR(half.size, 1.0f, 1e-3f);
    EXPECT_NEAR(half.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(half.color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(half.color.a, 0.5f, 1e-3f);
}

// ---- From files -------------------------------------------------------------------------------------------

TEST(ParticleFiles, TemplateCopiesPlayOnAwakeWithTheirStoredSettings)
{
    EffectsTestScene scene;
    std::vector<std::string> problems;
    Json doc = ParseJsonText(R"({"objects": [{"id": "boom", "components": [{"type": "ParticleEffect",
        "looping": false, "duration": 1, "rateOverTime": 0, "bursts": [{"time": 0, "count": 12}],
        "shape": "Sphere", "shapeRadius": 0, "startSpeedMin": 0, "startSpeedMax": 0, "simulationSpace": "World",
        "startLifetimeMin": 0.2, "startLifetimeMax": 0.2}]}]})",
                             "Boom.json", problems);
    // A template is only the pattern for copies. The effect under test is the instance made from
    // it, which must carry the stored settings and wake by itself.
    LoadResult loaded = ReadObjects(scene.World(), doc, "Boom.json", BuildAs::Template, {});
    ASSERT_TRUE(loaded.Ok()) << (loaded.problems.empty() ? "" : loaded.problems.front());
    SceneObject& copy = scene.World().Instantiate(*loaded.roots.front(), {5.0f, 0.0f, 0.0f}, {});
    auto& effect = *copy.GetComponent<ParticleEffect>();
    EXPECT_TRUE(effect.IsPlaying());
    scene.Tick();
    EXPECT_EQ(effect.ParticleCount(), 12);
    // A shape radius of 0 and a speed of 0 keep the particles exactly where the copy was placed.
    EXPECT_EQ(effect.GetParticle(0).position, (Vector3{5.0f, 0.0f, 0.0f}));
    // The particles live 0.2 s, or 12 frames, so they are gone after 13. The 47 frames that follow
    // bring the total to 60, the end of the 1 s cycle, and only then is the effect stopped.
    scene.Tick(12);
    EXPECT_EQ(effect.ParticleCount(), 0);
    EXPECT_TRUE(effect.IsPlaying()) << "its one-second cycle is not over";
    scene.Tick(47);
    EXPECT_TRUE(effect.IsStopped());
}

TEST(ParticleFiles, OutOfRangeSettingsAreReportedAndMadeSound)
{
    EffectsTestScene scene;
    // Created before the load, so that it catches the errors logged while the settings are read
    // and the objects wake.
    LogCapture log;
    std::vector<std::string> problems;
    Json doc = ParseJsonText(R"({"objects": [{"id": "bad", "components": [{"type": "ParticleEffect",
        "duration": 0, "rateOverTime": -5, "maxParticles": -1}]}]})",
                             "Bad.json", problems);
    LoadResult loaded = ReadObjects(scene.World(), doc, "Bad.json", BuildAs::Scene, {});
    // Values out of range do not make the load fail. The effect mends them and reports to the log,
    // one error for each of the three bad fields.
    ASSERT_TRUE(loaded.Ok());
    scene.World().FinishBuild(loaded.roots);
    auto& effect = *loaded.roots.front()->GetComponent<ParticleEffect>();
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 3u);
    EXPECT_FLOAT_EQ(effect.Duration(), ParticleEffect::kMinDuration);
    // A cycle of length 0 could never be stepped past. With the smallest duration in its place the
    // loop moves on, and the mended rate and limit still give no particles.
    scene.Tick(120);
    EXPECT_EQ(effect.ParticleCount(), 0);
    EXPECT_TRUE(effect.IsPlaying()) << "a short looping cycle runs on without stalling";
}
} // namespace

// ---- How they are drawn -----------------------------------------------------------------------------------

namespace
{
// Builds a scene with one effect from the given JSON members and wakes it. The members go straight
// after the type, so they must not be empty or begin with a comma. The returned roots belong to
// the scene, which has to outlive them.
LoadResult LoadEffect(EffectsTestScene& scene, const std::string& fields)
{
    std::vector<std::string> problems;
    Json doc = ParseJsonText(R"({"objects": [{"id": "fx", "components": [{"type": "ParticleEffect", )" +
                                 fields + "}]}]}",
                             "Fx.json", problems);
    // Covers only the JSON syntax. Problems with the content, such as an unknown name, are in the
    // returned result, and the caller has to check them.
    EXPECT_TRUE(problems.empty());
    LoadResult loaded = ReadObjects(scene.World(), doc, "Fx.json", BuildAs::Scene, {});
    // A load with problems may have given no objects, and then there is nothing to wake.
    if (!loaded.roots.empty())
        scene.World().FinishBuild(loaded.roots);
    return loaded;
}

// Puts each problem on its own line for failure messages and searches. An empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}
} // namespace

TEST(ParticleFiles, BlendSpriteAndTheMiddleColourKeyLoadByName)
{
    EffectsTestScene scene;
    LoadResult loaded = LoadEffect(scene, R"("blend": "Additive", "sprite": "Spark", "bursts": [{"time": 0,
        "count": 1}], "rateOverTime": 0, "startLifetimeMin": 1, "startLifetimeMax": 1, "startSpeedMin": 0,
        "startSpeedMax": 0, "colorOverLifetimeStart": [1, 1, 1, 1], "colorOverLifetimeMiddle": [1, 0.5, 0, 1],
        "colorMiddleTime": 0.5, "colorOverLifetimeEnd": [0, 0, 0, 0])");
    ASSERT_TRUE(loaded.Ok()) << Joined(loaded.problems);
    auto& effect = *loaded.roots.front()->GetComponent<ParticleEffect>();
    EXPECT_EQ(effect.Blend(), ParticleBlend::Additive);
    EXPECT_EQ(effect.Sprite(), ParticleSprite::Spark);
    EXPECT_STREQ(ParticleEffect::SpriteFile(ParticleSprite::Spark), "fx_spark");
    // The plain disc has no image file, and an empty name stands for that.
    EXPECT_STREQ(ParticleEffect::SpriteFile(ParticleSprite::Disc), "");

    // Three keys: white at birth, orange at half its life, black and clear at death.
    scene.Tick(15); // a quarter of its life: halfway from white to orange
    Color quarter = effect.GetParticle(0).color;
    // Green goes from 1 to 0.5 and blue from 1 to 0 over the first half of the life, so halfway
    // between they are 0.75 and 0.5. Alpha is 1 in both keys.
    EXPECT_NEAR(quarter.g, 0.75f, 0.02f);
    EXPECT_NEAR(quarter.b, 0.5f, 0.02f);
    EXPECT_NEAR(quarter.a, 1.0f, 0.02f);
    scene.Tick(30); // three quarters: halfway from orange to black
    Color late = effect.GetParticle(0).color;
    // At frame 45 of 60, halfway between the middle and the end key, red is 0.5, green 0.25 and
    // alpha 0.5. Blending straight from start to end would give 0.25 for red.
    EXPECT_NEAR(late.r, 0.5f, 0.02f);
    EXPECT_NEAR(late.g, 0.25f, 0.02f);
    EXPECT_NEAR(late.a, 0.5f, 0.02f);
}

TEST(ParticleFiles, ABadBlendOrSpriteIsAClearErrorAndDrawsAsAPlainDisc)
{
    struct Case
    {
        const char* fields;
        const char* named; // what the problem names
        bool inTheFile;    // a problem of the file (a name), rather than a value the effect mends
    };
    const Case cases[] = {
        {R"("blend": "Glow")", "Glow", true},
        {R"("sprite": "Fireball")", "Fireball", true},
        {R"("blend": 7)", "blend", false},
        {R"("sprite": -2)", "sprite", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        // A new scene and log capture for each case, so errors from one are not counted in the
        // next.
        EffectsTestScene scene;
        LogCapture log;
        LoadResult loaded = LoadEffect(scene, c.fields);
        if (c.inTheFile)
        {
            ASSERT_FALSE(loaded.problems.empty());
            const std::string problem = Joined(loaded.problems);
            EXPECT_NE(problem.find("Fx.json"), std::string::npos) << problem;
            EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
            // A name that cannot be read is a problem of the file, so there is no mended effect to
            // check. Numbers do load, and their mending is checked below.
            continue;
        }
        ASSERT_FALSE(loaded.roots.empty());
        const auto errors = log.Messages(LogLevel::Error);
        // Exactly one error, so a bad value is not reported again when the effect wakes.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(c.named), std::string::npos) << errors.front();
        auto& effect = *loaded.roots.front()->GetComponent<ParticleEffect>();
        EXPECT_EQ(effect.Blend(), ParticleBlend::Alpha);
        EXPECT_EQ(effect.Sprite(), ParticleSprite::Disc);
    }
}

TEST(ParticleLayers, EffectsOnOneObjectFlyApartAndTheFirstKeepsItsPattern)
{
    // The layers of one blast share an object: each draws its own pattern, and the first draws the same as
    // an effect alone on that object would.
    auto setup = [](ParticleEffect& e)
    {
        e.SetBursts({{0.0f, 8}});
        e.SetStartSpeed(1.0f, 5.0f);
    };
    auto positions = [](const ParticleEffect& e)
    {
        std::vector<ParticleView> out;
        e.ReadParticles(out);
        std::vector<float> xs;
        for (const ParticleView& p : out)
            xs.push_back(p.position.x);
        return xs;
    };
    // Both scenes use the same default engine seed, and in each the effect's object is the first
    // one made and has the same name. The only difference left is the second effect on the object.
    EffectsTestScene alone;
    ParticleEffect& single = alone.Effect(setup);
    alone.Tick(10);

    EffectsTestScene layered;
    SceneObject& o = layered.World().CreateDormantObject("effect");
    auto& first = o.AddComponent<ParticleEffect>();
    auto& second = o.AddComponent<ParticleEffect>();
    // The scene's helper puts a single effect on each object, so its plain settings are repeated
    // here by hand. If the helper's defaults change, these must follow, or the comparison with the
    // lone effect fails.
    for (ParticleEffect* e : {&first, &second})
    {
        e->SetRateOverTime(0.0f);
        e->SetStartLifetime(100.0f, 100.0f);
        e->SetShape(ParticleShape::Point);
        setup(*e);
    }
    layered.World().FinishBuild({&o});
    layered.Tick(10);
    ASSERT_EQ(first.ParticleCount(), 8);
    // Exact equality: a second layer must not use up any of the first one's random numbers.
    EXPECT_EQ(positions(first), positions(single));
    EXPECT_NE(positions(first), positions(second));
}

TEST(ParticleMotion, TheShapeOffsetMovesWhereParticlesStart)
{
    EffectsTestScene scene;
    ParticleEffect& effect = scene.Effect(
        [](ParticleEffect& e)
        {
            e.SetBursts({{0.0f, 3}});
            e.SetShapeOffset({0.0f, 2.0f, 0.0f});
            e.SetSimulationSpace(SimulationSpace::World);
        });
    // The scale is set before the first frame, in which the burst fires, so it applies to the
    // start position: an offset of 2 at half scale gives a height of 1.
    effect.GetTransform().SetLocalScale({1.0f, 0.5f, 1.0f});
    scene.Tick();
    ASSERT_EQ(effect.ParticleCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(effect.GetParticle(i).position, (Vector3{0.0f, 1.0f, 0.0f})) << "in the object's own axes";
}
