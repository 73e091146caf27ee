// Throwing a stick from the hand and a door that a thrown stick blows open.
#include "tests/dynamite/DynamiteRun.h"

#include "game/dynamite/AnimatorEvent.h"
#include "game/dynamite/DectructibleObstacle.h"

#include "platform/effects/Bomb.h"
#include "platform/effects/Breakable.h"
#include "platform/log/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dynamite_test
{
namespace
{
using Tandrel::Fusebolt::AnimatorEvent;
using Tandrel::Fusebolt::DectructibleObstacle;

void Call(platform::Component& component, const std::string& method)
{
    const platform::MethodInfo* info = component.Type().FindMethod(method);
    ASSERT_NE(info, nullptr) << method;
    info->invoke(component, platform::MethodArg{});
}

TEST(Throw, LeavesTheHandAlongTheNormalisedAimWithAnImpulseOfSeventy)
{
    DynamiteRun run;
    // The hand sits at (0.3, 1.5, 0.4) from the player: at (100, 1.5, 0.4) in the world.
    run.Player().GetTransform().SetPosition({99.7f, 0.0f, 0.0f});
    auto& events = *run.Named("Mesh").GetComponent<AnimatorEvent>();
    auto& animator = *run.Named("Mesh").GetComponent<platform::AnimationController>();
    animator.SetBool("throwDinomyte", true);
    platform::LogCapture log;

    Call(events, "GetTNT");
    EXPECT_TRUE(run.Named("Hand").ActiveSelf());
    Call(events, "ThrowTNT");
    EXPECT_FALSE(run.Named("Hand").ActiveSelf());
    EXPECT_FALSE(animator.GetBool("throwDinomyte"));
    EXPECT_TRUE(log.Contains("Dir throw - (5.00, 0.50, -0.40)"));

    const auto sticks = run.Copies("TNT");
    ASSERT_EQ(sticks.size(), 1u);
    platform::Ref<platform::SceneObject> stick(*sticks[0]);
    const platform::Vector3 start = stick->GetTransform().Position();
    EXPECT_NEAR(start.x, 100.0f, 1e-4f);
    EXPECT_NEAR(start.y, 1.5f, 1e-4f);
    EXPECT_NEAR(start.z, 0.4f, 1e-4f);
    EXPECT_EQ(stick->GetTransform().Rotation(), platform::Quaternion::Identity());

    // One physics step later the 1 kg stick moves at 70 along the aim, gravity aside.
    run.Tick(1, kStepFrame);
    const platform::Vector3 aim = platform::Vector3{5.0f, 0.5f, -0.4f}.Normalized();
    const platform::Vector3 velocity = stick->GetComponent<platform::RigidBody>()->Velocity();
    EXPECT_NEAR(velocity.x, 70.0f * aim.x, 1e-2f);
    EXPECT_NEAR(velocity.z, 70.0f * aim.z, 1e-2f);
    EXPECT_NEAR(velocity.y, 70.0f * aim.y - 9.81f * kStepFrame, 1e-2f);
    EXPECT_GT(stick->GetTransform().Position().x, 101.0f) << "it flies";
}

TEST(Throw, EndsTheHitReaction)
{
    DynamiteRun run;
    auto& events = *run.Named("Mesh").GetComponent<AnimatorEvent>();
    auto& animator = *run.Named("Mesh").GetComponent<platform::AnimationController>();
    animator.SetBool("getHit", true);
    Call(events, "HitEnd");
    EXPECT_FALSE(animator.GetBool("getHit"));
}

// A door at x = 12 with its throw zone at 4 and its lose zone at 11; the player runs at 5 units a second
// with 6 sticks. The stand-in for the player's rules spends 5 at the throw zone and starts the throw
// animation, whose events put a stick in the hand and throw it.
struct DoorRun
{
    DoorRun()
    {
        run.Inventory().PickUpDynomite(6, true);
        door = &run.Spawn("Door", {12.0f, 0.0f, 0.0f});
        obstacle = door->GetComponent<DectructibleObstacle>();
        bomb = door->GetComponent<platform::Bomb>();
        run.Tick();
        run.Player().GetComponent<RunForward>()->speed = 5.0f;
    }

    platform::BoxVolume* Volume(const std::string& path)
    {
        return (path.empty() ? door->GetTransform() : *door->GetTransform().Find(path))
            .Object()
            .GetComponent<platform::BoxVolume>();
    }

    DynamiteRun run;
    platform::SceneObject* door = nullptr;
    DectructibleObstacle* obstacle = nullptr;
    platform::Bomb* bomb = nullptr;
};

TEST(Door, AThrownStickFliesToTheDoorAndBlowsItOpenSoThePlayerRunsThrough)
{
    DoorRun d;
    platform::LogCapture log;
    platform::Ref<platform::SceneObject> stick;
    platform::Vector3 thrownFrom;
    platform::Vector3 lastSeen;
    while (!d.bomb->HasExploded() && d.run.Clock() < 3.0)
    {
        d.run.Tick();
        if (!stick && !d.run.Copies("TNT").empty())
        {
            stick = platform::Ref<platform::SceneObject>(*d.run.Copies("TNT")[0]);
            thrownFrom = stick->GetTransform().Position();
        }
        if (stick && stick->ActiveSelf())
            lastSeen = stick->GetTransform().Position();
    }
    ASSERT_TRUE(d.bomb->HasExploded());
    ASSERT_TRUE(stick);
    EXPECT_EQ(d.run.Inventory().DynomiteAmount(), 1) << "five spent on the throw";
    EXPECT_TRUE(d.run.Labels("LossLabel").empty()) << "a throw shows no loss";
    EXPECT_EQ(
        log.Count("Dir throw - " +
                  AnimatorEvent::VectorText(platform::Vector3{thrownFrom.x + 5.0f, 2.0f, 0.0f} - thrownFrom)),
        1);
    EXPECT_LT(thrownFrom.x, 6.0f);
    EXPECT_GT(lastSeen.x, 9.0f) << "the stick travelled from the hand to the door";

    // The step of the touch: the stick is out of play, the door exploded and all its volumes are off.
    EXPECT_FALSE(stick->ActiveSelf());
    EXPECT_FALSE(d.Volume("")->Enabled());
    EXPECT_FALSE(d.Volume("ThrowZone")->Enabled());
    EXPECT_FALSE(d.Volume("LoseZone")->Enabled());
    EXPECT_EQ(log.Count("TNT COLIDE DOR"), 1);
    EXPECT_TRUE(
        d.door->GetTransform().Find("Model")->Object().GetComponent<platform::Breakable>()->IsBroken());
    const auto explosions = d.run.Copies("Explosion");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0]->GetTransform().Position(), (platform::Vector3{12.0f, 0.0f, 0.0f}));
    d.run.Tick();
    EXPECT_EQ(stick->GetComponent<platform::SphereVolume>(), nullptr) << "its trigger volume is removed";

    // Through the open door, past the switched-off lose zone.
    d.run.Tick(120);
    EXPECT_GT(d.run.Player().GetTransform().Position().x, 13.0f);
    EXPECT_FALSE(d.run.LoseScreen().ActiveSelf());
    EXPECT_EQ(log.Count("TNT COLIDE DOR"), 1);
}

TEST(Door, IgnoresAnythingButAThrownStick)
{
    DoorRun d;
    d.run.Player().GetComponent<RunForward>()->speed = 0.0f;
    d.run.Spawn("Bullet", {12.0f, 1.0f, 0.0f});
    d.run.Spawn("Stick", {12.0f, 1.0f, 0.0f});
    d.run.Player().GetTransform().SetPosition({12.0f, 0.0f, 0.0f});
    d.run.Tick(5, kStepFrame);
    EXPECT_FALSE(d.bomb->HasExploded());
    EXPECT_TRUE(d.Volume("")->Enabled());
}

TEST(Door, TooFewSticksMeansNoThrowAndTheLoseZoneEndsTheRun)
{
    DoorRun d;
    d.run.Inventory().RemuveDynomite(1, true); // 5: not more than the 5 a throw costs
    d.run.Tick(180);
    EXPECT_TRUE(d.run.Copies("TNT").empty());
    EXPECT_FALSE(d.bomb->HasExploded());
    EXPECT_TRUE(d.run.LoseScreen().ActiveSelf());
}
} // namespace
} // namespace dynamite_test
