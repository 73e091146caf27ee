// The finale's show in the real content: the higher the tier the finale fixes, the bigger each blast (more
// particles, alive at once) and the harder the picture shakes, while the camera itself stays where the
// finale's rig puts it.
#include "tests/support/ContentRunTest.h"

#include "game/dynamite/FinalBadaBoom.h"
#include "game/dynamite/FinaleShow.h"

#include "platform/camera/CameraSystem.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Tandrel::Fusebolt::FinalBadaBoom;
using Tandrel::Fusebolt::FinaleShow;

struct Show
{
    int tier = 0;
    int particles = 0;       // the first blast's, alive a few frames after it goes off, all layers
    float shakeForce = 0.0f; // of each blast's picture shake
    float shakeSize = 0.0f;  // the largest picture shake seen over those frames
    int pictureImpulses = 0;
};

class FinaleShowTest : public fusebolt_test::ContentRunTest
{
protected:
    // Level 0 with the finale started by hand at `count` sticks, then its first blast set off.
    Show PlayFirstBlast(int count);
};

Show FinaleShowTest::PlayFirstBlast(int count)
{
    fusebolt_sim::SimConfig config = Config(0, 1);
    fusebolt_sim::SimSession session(config);
    std::vector<std::string> problems;
    EXPECT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
    session.BeginLevel();
    session.StepLevel();
    platform::World& world = session.GetRuntime().GetWorld();
    platform::SceneObject* finaleObject = world.FindByName("Finale");
    platform::SceneObject* blastObject = world.FindByName("Blast 1");
    if (!finaleObject || !blastObject)
    {
        ADD_FAILURE() << "the level has no finale or no first blast";
        return {};
    }
    auto* finale = finaleObject->GetComponent<FinalBadaBoom>();
    auto* show = finaleObject->GetComponent<FinaleShow>();
    auto* cameras = world.FindService<platform::CameraSystem>();
    EXPECT_TRUE(finale && show && cameras);
    if (!finale || !show || !cameras)
        return {};

    // What the transfer does once the backpack is empty; the show sizes the blasts for the tier.
    finale->FinalBoom(count);
    session.StepLevel();
    Show seen;
    seen.tier = show->ShownTier();
    seen.shakeForce = show->ShakeForce();

    blastObject->GetComponent<platform::ParticleEffect>()->Play();
    for (int frame = 0; frame < 6; ++frame)
    {
        session.StepLevel();
        const platform::ShakeOffset& shake = cameras->PictureShake();
        seen.shakeSize = std::max(seen.shakeSize, shake.position.Magnitude());
        seen.pictureImpulses =
            std::max(seen.pictureImpulses, static_cast<int>(cameras->ActivePictureImpulseCount()));
    }
    for (const platform::ParticleEffect* layer : blastObject->GetComponents<platform::ParticleEffect>())
        seen.particles += layer->ParticleCount();
    return seen;
}

TEST_F(FinaleShowTest, TheBlastsAndTheirShakeGrowWithTheTier)
{
    const Show one = PlayFirstBlast(20);
    const Show three = PlayFirstBlast(95);
    const Show five = PlayFirstBlast(140);
    EXPECT_EQ(one.tier, 1);
    EXPECT_EQ(three.tier, 3);
    EXPECT_EQ(five.tier, 5);
    for (const Show* s : {&one, &three, &five})
    {
        SCOPED_TRACE("tier " + std::to_string(s->tier));
        EXPECT_EQ(s->pictureImpulses, 1) << "each blast shakes the picture once";
        EXPECT_GT(s->particles, 60) << "even tier One's blast is a proper one";
        EXPECT_GT(s->shakeSize, 0.0f);
    }
    EXPECT_LT(one.particles, three.particles);
    EXPECT_LT(three.particles, five.particles);
    EXPECT_LT(one.shakeForce, three.shakeForce);
    EXPECT_LT(three.shakeForce, five.shakeForce);
    EXPECT_GT(five.particles, 2 * one.particles);
}
} // namespace
