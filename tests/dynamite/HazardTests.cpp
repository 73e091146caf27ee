// Guards: aiming while the character is in range, turning towards it, and the shots they fire.
#include "tests/dynamite/DynamiteRun.h"

#include "platform/log/Log.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dynamite_test
{
namespace
{
// A guard at x = 30 whose range reaches 12 each way; its aiming clip fires Shoot 0.1 s in.
struct GuardRun
{
    // The constructor order matters: the inventory is filled first, then the guard is spawned and
    // its parts looked up, and one frame runs so that the guard has started before a test moves
    // the player.
    GuardRun()
    {
        // Twenty sticks let a bullet's cost show as 19 without bringing up the lose screen. The
        // true flag makes the gain without a label.
        run.Inventory().PickUpDynomite(20, true);
        guard = &run.Spawn("Guard", {30.0f, 0.0f, 0.0f});
        animator = guard->GetComponent<platform::AnimationController>();
        mesh = guard->GetTransform().Find("Mesh");
        run.Tick();
    }

    std::string State() { return animator->GetCurrentStateInfo().name; }
    // Where the guard's model looks, flattened.
    platform::Vector3 Facing() { return mesh->Forward(); }

    // Owns the world; the three pointers below only borrow objects that live in it.
    DynamiteRun run;
    platform::SceneObject* guard = nullptr;
    platform::AnimationController* animator = nullptr;
    // The turning part. Facing reads this child, not the guard's root.
    platform::Transform* mesh = nullptr;
};

platform::Vector3 FlatDirection(platform::Vector3 from, platform::Vector3 to)
{
    // Height is dropped before normalizing, so a player standing higher does not tilt the expected
    // direction. From (30, 0, 0) to (27, 0, 2) gives (-3, 0, 2) / sqrt(13), about (-0.83, 0,
    // 0.55).
    return platform::Vector3{to.x - from.x, 0.0f, to.z - from.z}.Normalized();
}

void ExpectNear(platform::Vector3 actual, platform::Vector3 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Guard, AimsWhileThePlayerIsInRangeTurningToFaceItAndIdlesWhenItLeaves)
{
    GuardRun g;
    EXPECT_EQ(g.State(), "Idle");
    g.run.Player().GetTransform().SetPosition({27.0f, 0.0f, 2.0f});
    g.run.Tick(1, kStepFrame);
    EXPECT_EQ(g.State(), "AimPistol");
    // Entering the range changes the state in the first step; the facing is only checked one step
    // later.
    g.run.Tick(1, kStepFrame);
    ExpectNear(g.Facing(), FlatDirection({30.0f, 0.0f, 0.0f}, {27.0f, 0.0f, 2.0f}));

    // Still inside, somewhere else: the guard follows at the next physics step, about the vertical only.
    g.run.Player().GetTransform().SetPosition({34.0f, 1.0f, -2.0f});
    // The player stands at height 1 here but the expected direction uses 0, so a guard that tilted
    // upwards would fail.
    g.run.Tick(1, kStepFrame);
    ExpectNear(g.Facing(), FlatDirection({30.0f, 0.0f, 0.0f}, {34.0f, 0.0f, -2.0f}));
    EXPECT_EQ(g.State(), "AimPistol");

    const platform::Vector3 lastFacing = g.Facing();
    // The player is now 80 units from the guard. The guard goes to IdlePistol, not back to its
    // initial Idle, and keeps its last facing.
    g.run.StepAway();
    EXPECT_EQ(g.State(), "IdlePistol");
    g.run.Tick(5, kStepFrame);
    ExpectNear(g.Facing(), lastFacing);
}

TEST(Guard, IgnoresEverythingButThePlayer)
{
    GuardRun g;
    g.run.Spawn("Bullet", {29.0f, 1.0f, 0.0f});
    g.run.Spawn("TNT", {31.0f, 3.0f, 0.0f});
    // Ten steps are 0.2 s, twice the 0.1 s after which an aiming guard fires, so a wrong reaction
    // would show as a second bullet.
    g.run.Tick(10, kStepFrame);
    EXPECT_EQ(g.State(), "Idle");
    EXPECT_TRUE(g.run.Copies("Bullet").size() == 1u) << "no shot";
}

TEST(Guard, ShootsOneBulletFromTheMuzzleTowardsWhereThePlayerWasAndLetsItGoAfterFiveSeconds)
{
    GuardRun g;
    // Ten units away, inside the range.
    g.run.Player().GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    g.run.Tick(1, kStepFrame);
    ASSERT_EQ(g.State(), "AimPistol");
    platform::Transform* barrel = g.guard->GetTransform().Find("Mesh/Barrel");
    // The clock limit ends the loop if no shot comes, and the size check below then reports it.
    while (g.run.Copies("Bullet").empty() && g.run.Clock() < 1.0)
        g.run.Tick(1, kStepFrame);
    const auto bullets = g.run.Copies("Bullet");
    ASSERT_EQ(bullets.size(), 1u);
    const double shotAt = g.run.Clock();
    // A Ref turns false once its object is destroyed, which the end of the test relies on.
    platform::Ref<platform::SceneObject> bullet(*bullets[0]);
    // Taken before the player steps aside, because the barrel turns with the guard and would no
    // longer mark where the shot began.
    const platform::Vector3 muzzle = barrel->Position();
    ExpectNear(bullet->GetTransform().Position(), muzzle);
    EXPECT_TRUE(g.guard->GetTransform()
                    .Find("Mesh/Barrel/Flash")
                    ->Object()
                    .GetComponent<platform::ParticleEffect>()
                    ->IsPlaying());

    // The player steps aside at once; the bullet keeps the line it was given.
    const platform::Vector3 aim = (platform::Vector3{20.0f, 0.0f, 0.0f} - muzzle).Normalized();
    g.run.Player().GetTransform().SetPosition({20.0f, 0.0f, 3.0f});
    g.run.Tick(1, kStepFrame);
    auto* body = bullet->GetComponent<platform::RigidBody>();
    EXPECT_NEAR(body->Velocity().Magnitude(), 5.0f, 1e-3f) << "an impulse of 5 on a 1 kg bullet";
    ExpectNear(body->Velocity().Normalized(), aim);
    g.run.Tick(30, kStepFrame);
    ExpectNear(body->Velocity().Normalized(), aim);

    // The two checks bracket the lifetime: still there about 4.9 s after the shot, gone 0.2 s
    // later.
    while (g.run.Clock() < shotAt + 4.9)
        g.run.Tick(1, kStepFrame);
    EXPECT_TRUE(bullet);
    g.run.Tick(10, kStepFrame);
    EXPECT_FALSE(bullet) << "gone 5 s after the shot";
    EXPECT_EQ(g.run.Inventory().DynomiteAmount(), 20) << "it missed";
}

TEST(Guard, ABulletThatReachesThePlayerCostsOneStick)
{
    GuardRun g;
    g.run.Player().GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    platform::LogCapture log;
    // 150 steps are 3 s. At 5 units a second the bullet needs about 2 s for the 10 units, and a
    // second hit in that time would leave 18.
    g.run.Tick(150, kStepFrame);
    EXPECT_EQ(g.run.Inventory().DynomiteAmount(), 19);
    EXPECT_EQ(log.Count("Bullet HIT"), 1);
    EXPECT_TRUE(g.run.Copies("Bullet").empty()) << "removed by the player's rules when it hit";
}
} // namespace
} // namespace dynamite_test
