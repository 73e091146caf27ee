// The character's contacts over real frames: ramps, turns, ropes, hazards, doors, guards and the finish, with
// the player's contact handlers in either order on its object.
#include "tests/player/PlayerScene.h"

#include "game/flow/ProgressKeys.h"

#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

using namespace player_test;
using Tandrel::Template00::ProgressKeys::CurenetLevel;

namespace
{
// Sits after the player's own handlers and notes how the player object stands when a contact arrives.
class PoseProbe : public platform::Component
{
public:
    // Copies the pose by value at the moment of contact, so later frames that move the player
    // don't change what a test reads. A further contact overwrites the pose and parent, while the
    // names in `seen` add up.
    void OnTriggerEnter(platform::Volume& other) override
    {
        seen.push_back(other.Object().Name());
        position = GetTransform().Position();
        rotation = GetTransform().Rotation();
        // No parent is noted as an empty string, which lets tests compare names without a null
        // check.
        parent = GetTransform().Parent() ? GetTransform().Parent()->Object().Name() : "";
    }
    std::vector<std::string> seen;
    platform::Vector3 position;
    platform::Quaternion rotation;
    std::string parent;
};

// Appends the probe at the end of the player's component list, which is what puts it after the
// contact handlers. The type name must match the one registered in SetUp, and the edit has to
// happen before the scene is built.
void AddProbe(Json& document)
{
    ObjectIn(document, "player")["components"].push_back({{"type", "PoseProbe"}});
}

// Zero speed stops the forward run but not the steering. Touch places an object at the character's
// current position and then runs two frames, so a standing character is still there when the
// volumes are tested.
void Standing(Json& document)
{
    ComponentIn(document, "player", "PlayerInput")["moveSpeed"] = 0;
}

class ContactTest : public ::testing::Test
{
protected:
    // The registry is global, so one registration here also serves the separate scenes that some
    // tests build for each case. It must come before a build whose document names the probe.
    void SetUp() override { platform::TypeRegistry::Global().Register<PoseProbe>("PoseProbe"); }
    // Valid only once the scene has been built with AddProbe; the component pointer is
    // dereferenced unchecked.
    PoseProbe& Probe() { return *scene.Player().GetComponent<PoseProbe>(); }

    PlayerScene scene;
};

TEST_F(ContactTest, RampsPauseSteeringUntilAnyRampVolumeIsLeft)
{
    scene.BuildRunning(Standing);
    scene.Tick();
    scene.game.Press(500, 1000);
    scene.Tick();
    scene.Touch("RampA");
    EXPECT_TRUE(scene.Input().isRamp);
    scene.Touch("RampB");
    EXPECT_TRUE(scene.Input().isRamp);

    float z = scene.PlayerTransform().Position().z;
    {
        // The capture lives in this block, so it covers the frame with the drag on the ramp and
        // not the steering that follows.
        platform::LogCapture log;
        scene.game.Drag(300, 1000);
        scene.Tick();
        EXPECT_EQ(scene.PlayerTransform().Position().z, z) << "no steering on a ramp";
        EXPECT_TRUE(log.Messages(platform::LogLevel::Debug).empty()) << "and no steering log lines";
    }

    // The character still stands in RampA, which was never moved away, so the flag is cleared
    // although one ramp contact remains.
    scene.Leave("RampB");
    EXPECT_FALSE(scene.Input().isRamp) << "leaving one ramp volume clears the flag, inside the other too";
    // The finger was last seen at the press: the drag counts from there.
    scene.game.Drag(495, 1000);
    scene.Tick();
    // From the press at 500 to 495 is 5 pixels, or 0.005 of the 1000 pixel width. Counted from the
    // drag to 300 made on the ramp, it would be 195 pixels the other way. Dividing by the frame
    // length turns the step into a speed per second.
    EXPECT_NEAR((scene.PlayerTransform().Position().z - z) / kFrame, 0.05f, 1e-5f) << "steering is back";
}

TEST_F(ContactTest, ATurnEnablesTheAnimationOnThePieceOrItsParentAndCarriesTheCharacter)
{
    struct Case
    {
        const char* moved;    // the object put beside the character
        const char* piece;    // the tagged piece it becomes a child of
        const char* animated; // where the turning animation controller sits
    };
    // In the first row the animation sits on the tagged piece itself. In the second it sits on the
    // parent, so the parent is what gets moved and the piece comes along with it.
    const Case cases[] = {
        {"TurnLeftPiece", "TurnLeftPiece", "TurnLeftPiece"},
        {"TurnRightBase", "TurnRightPiece", "TurnRightBase"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.piece);
        PlayerScene fresh;
        fresh.Build(AddProbe); // waiting for the first press: nothing moves the character
        fresh.Tick();
        // An offset and a yaw of 10 degrees make a lost world pose visible; at the origin without
        // rotation, some mistakes in reparenting would not show.
        fresh.PlayerTransform().SetPositionAndRotation({0.2f, 0, 0.3f},
                                                       platform::Quaternion::Euler(0, 10, 0));
        platform::Vector3 position = fresh.PlayerTransform().Position();
        platform::Quaternion rotation = fresh.PlayerTransform().Rotation();
        auto* turning = fresh.Find(c.animated).GetComponent<platform::AnimationController>();
        ASSERT_FALSE(turning->Enabled());

        fresh.Touch(c.moved, {0.5f, 0, 0.8f});
        // The pose is checked through the probe because Touch runs two frames, and the piece may
        // already have turned the character by the time it returns.
        PoseProbe& probe = *fresh.Player().GetComponent<PoseProbe>();
        EXPECT_EQ(probe.parent, c.piece);
        EXPECT_LT(platform::Vector3::Distance(probe.position, position), 1e-4f) << "the world pose is kept";
        EXPECT_LT(platform::Quaternion::Angle(probe.rotation, rotation), 0.01f);
        EXPECT_TRUE(turning->Enabled());

        // Taken after the attachment, this is the character's place relative to the piece. If it
        // rides along rigidly, transforming the same point by the turned piece gives its new world
        // position.
        platform::Vector3 local = fresh.PlayerTransform().LocalPosition();
        fresh.Tick(30);
        platform::Transform& piece = fresh.Find(c.piece).GetTransform();
        EXPECT_LT(
            platform::Vector3::Distance(fresh.PlayerTransform().Position(), piece.TransformPoint(local)),
            1e-4f)
            << "the turning piece carries the character";
        // Guards the check above, which would also pass if the piece had never turned.
        EXPECT_GT(platform::Vector3::Distance(fresh.PlayerTransform().Position(), position), 0.05f);
    }
}

TEST_F(ContactTest, ARopeCarriesTheCharacterOnceAndItsEndLetsGo)
{
    // Document edits address objects by id ("rope"), while lookups in the built scene use the name
    // ("Rope").
    scene.BuildRunning(
        [](Json& document)
        {
            AddProbe(document);
            ObjectIn(document, "rope")["position"] = {0, kParkedY, 0};
        });
    scene.Tick();
    platform::SceneObject& rope = scene.Find("Rope");
    auto* body = scene.Player().GetComponent<platform::RigidBody>();
    // The body must start out non-kinematic, or the later checks would not show that the rope
    // switches it and the end switches it back.
    ASSERT_FALSE(body->IsKinematic());

    scene.Touch("Rope");
    EXPECT_TRUE(scene.Input().isRoping);
    EXPECT_TRUE(scene.Animator().GetBool("Rope"));
    EXPECT_EQ(Probe().parent, "Rope");
    EXPECT_TRUE(rope.GetComponent<platform::AnimationController>()->Enabled());
    EXPECT_TRUE(body->IsKinematic());
    // The disabled volume is what blocks a second ride: the rope can be moved onto the character
    // again, but no enter arrives.
    EXPECT_FALSE(rope.GetComponent<platform::BoxVolume>()->Enabled()) << "the rope is ridden once";

    // The rope's animation moves it and its rider; this component leaves the rider's pose alone.
    platform::Vector3 local = scene.PlayerTransform().LocalPosition();
    float x = scene.PlayerTransform().Position().x;
    scene.Tick(30);
    // Compared exactly: the rider's local position must not be written at all, while its world
    // position moves on with the rope.
    EXPECT_EQ(scene.PlayerTransform().LocalPosition(), local);
    EXPECT_GT(scene.PlayerTransform().Position().x, x + 1.0f);

    platform::Vector3 letGo = scene.PlayerTransform().Position();
    scene.Touch("RopeEnd");
    EXPECT_FALSE(scene.Input().isRoping);
    EXPECT_FALSE(scene.Animator().GetBool("Rope"));
    EXPECT_EQ(scene.PlayerTransform().Parent(), nullptr);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_GT(scene.PlayerTransform().Position().x, letGo.x) << "running again after the rope";

    // The first ride already left "Rope" in the list. Emptying it lets the count of 0 below prove
    // that no second enter was delivered, not merely that the handler ignored one.
    Probe().seen.clear();
    scene.Touch("Rope");
    scene.Tick(3);
    EXPECT_FALSE(scene.Input().isRoping) << "a second pass through the rope does nothing";
    EXPECT_EQ(std::count(Probe().seen.begin(), Probe().seen.end(), "Rope"), 0);
}

TEST_F(ContactTest, TrapsBulletsAndGuardsStartTheHitReaction)
{
    for (const char* hazard : {"Mine", "Bullet", "Guard"})
    {
        SCOPED_TRACE(hazard);
        PlayerScene fresh;
        fresh.BuildRunning(Standing);
        fresh.Tick();
        // 50 is well above the 14 sticks a guard can take, so that hit doesn't use up the count
        // and end the run.
        fresh.SetCount(50);
        fresh.Touch(hazard);
        EXPECT_TRUE(fresh.Animator().GetBool("getHit"));
    }
}

TEST_F(ContactTest, ABulletIsRemovedAtTheEndOfTheFrameItHits)
{
    scene.BuildRunning(Standing);
    scene.Tick();
    scene.SetCount(50);
    // Ref tests false once its object has been destroyed, where a plain reference would dangle.
    platform::Ref<platform::SceneObject> bullet(&scene.Find("Bullet"));
    platform::LogCapture log;
    scene.Touch("Bullet");
    EXPECT_FALSE(bullet);
    EXPECT_EQ(log.Count("Bullet  Anim HIT"), 1);
}

TEST_F(ContactTest, ADoorIsOpenedOnlyWithMoreDynamiteThanAThrowTakes)
{
    struct Case
    {
        int tntAmountToDestroy;
        int count;
        bool throws;
        int after;
    };
    // The count must be strictly greater than the throw: 5 of 5 is refused and stays 5, while 6
    // throws and leaves 1. A refused throw costs nothing.
    const Case cases[] = {
        {5, 5, false, 5}, {5, 6, true, 1}, {5, 20, true, 15}, {3, 4, true, 1}, {3, 3, false, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "throw " << c.tntAmountToDestroy << ", count " << c.count);
        PlayerScene fresh;
        fresh.BuildRunning(
            [&](Json& document)
            {
                Standing(document);
                ComponentIn(document, "player", "PlayerInput")["tntAmountToDestroy"] = c.tntAmountToDestroy;
            });
        fresh.Tick();
        fresh.SetCount(c.count);
        platform::LogCapture log;
        fresh.Touch("DoorThrowZone");
        EXPECT_EQ(fresh.Inventory().DynomiteAmount(), c.after);
        EXPECT_EQ(fresh.Animator().GetBool("throwDinomyte"), c.throws);
        EXPECT_EQ(log.Count("THROW TNT"), c.throws ? 1 : 0);
        // Being short of dynamite in the throw zone doesn't lose the run; that is the effect of
        // DoorLoseZone, tested below.
        EXPECT_FALSE(fresh.Find("LoseScreen").ActiveSelf());
    }
}

TEST_F(ContactTest, AClosedDoorEndsTheRunWithAShakeAndTheLoseScreen)
{
    // Built without Standing, since a character that never ran could not show that the door stops
    // it.
    scene.BuildRunning();
    scene.Tick(5);
    ASSERT_EQ(scene.game.runtime.cameras.ActiveImpulseCount(), 0u);
    scene.Touch("DoorLoseZone");
    EXPECT_TRUE(scene.Input().isLuse);
    EXPECT_EQ(scene.game.runtime.cameras.ActiveImpulseCount(), 1u) << "the running camera shakes";
    EXPECT_EQ(scene.Animator().GetLayerWeight(1), 0.0f);
    EXPECT_TRUE(scene.Animator().GetBool("Luse"));
    EXPECT_TRUE(scene.Find("LoseScreen").ActiveInHierarchy());

    platform::Vector3 stopped = scene.PlayerTransform().Position();
    scene.Tick(10);
    EXPECT_EQ(scene.PlayerTransform().Position(), stopped);
}

TEST_F(ContactTest, AGuardTakesFiveToFourteenSticksAndTellsItsAnimation)
{
    // Both start outside the expected range, on the far side, so the first value taken replaces
    // both.
    int lowest = 100;
    int highest = 0;
    // 40 seeds with 8 passes each give 320 takes. The seeds are fixed, so a run repeats the same
    // draws, and both ends of the range have to turn up among them.
    for (std::uint64_t seed = 1; seed <= 40; ++seed)
    {
        PlayerScene fresh(seed);
        fresh.BuildRunning(Standing);
        fresh.Tick();
        for (int pass = 0; pass < 8; ++pass)
        {
            // Refilled before each touch, so the difference is this pass's take alone: 991 left
            // means 9 taken.
            fresh.SetCount(1000);
            fresh.Touch("Guard");
            int taken = 1000 - fresh.Inventory().DynomiteAmount();
            lowest = std::min(lowest, taken);
            highest = std::max(highest, taken);
            // The contact has to end here, or the next Touch would bring no new enter and nothing
            // would be taken.
            fresh.Leave("Guard");
        }
        EXPECT_TRUE(
            fresh.Find("Guard").GetComponent<platform::AnimationController>()->GetBool("PlayerColide"));
    }
    EXPECT_EQ(lowest, 5);
    EXPECT_EQ(highest, 14);
}

TEST_F(ContactTest, AGuardTakingTheLastSticksEndsTheRun)
{
    scene.BuildRunning();
    scene.Tick();
    // 4 is below the smallest take of 5, so whatever is drawn empties the inventory, and the count
    // must stop at 0 instead of going negative.
    scene.SetCount(4);
    scene.Touch("Guard");
    EXPECT_EQ(scene.Inventory().DynomiteAmount(), 0);
    EXPECT_TRUE(scene.Find("LoseScreen").ActiveInHierarchy());
    // The lose screen is checked straight after the contact, but the input's flag is given one
    // more frame.
    scene.Tick();
    EXPECT_TRUE(scene.Input().isLuse);
    platform::Vector3 stopped = scene.PlayerTransform().Position();
    scene.Tick(5);
    EXPECT_EQ(scene.PlayerTransform().Position(), stopped);
}

TEST_F(ContactTest, TheFinishHandsTheCharacterToItsAnimationAndTheVaultCamera)
{
    struct Case
    {
        int vaultPriority;
    };
    // The starting priorities lie on both sides of 10. Ending at 10 from 1 and from 20 shows that
    // the value is set outright, neither added to nor merely raised.
    for (const Case c : {Case{1}, Case{20}})
    {
        SCOPED_TRACE(c.vaultPriority);
        PlayerScene fresh;
        fresh.game.Settings().SetInt(CurenetLevel, 4);
        fresh.BuildRunning(
            [&](Json& document)
            { ComponentIn(document, "vaultCam", "VirtualCamera")["priority"] = c.vaultPriority; });
        fresh.Tick(10);
        fresh.Touch("Finish");
        auto& controller = fresh.Controller();
        // The states are members of the controller, so the current one is identified by its
        // address.
        EXPECT_EQ(controller.CurrentState(), &controller.finishState);
        EXPECT_TRUE(fresh.Animator().ApplyRootMotion());
        EXPECT_TRUE(fresh.Animator().GetBool("Finish"));
        EXPECT_EQ(fresh.game.Settings().GetInt(CurenetLevel), 5);
        EXPECT_EQ(fresh.Find("VaultCam").GetComponent<platform::VirtualCamera>()->Priority(), 10);
        EXPECT_EQ(fresh.Find("PlayerCam").GetComponent<platform::VirtualCamera>()->Priority(), 5);

        // No code moves the player object any more; the finish animation walks the mesh on and, half a
        // second in, starts the transfer to the vault.
        float x = fresh.PlayerTransform().Position().x;
        float meshX = fresh.Find("PlayerMesh").GetTransform().Position().x;
        // 40 frames of 1/60 second are about 0.67 seconds, enough to pass the half-second point.
        fresh.Tick(40);
        EXPECT_EQ(fresh.PlayerTransform().Position().x, x);
        EXPECT_GT(fresh.Find("PlayerMesh").GetTransform().Position().x, meshX + 1.0f);
        EXPECT_TRUE(fresh.Inventory().needTurnOffVis);

        // Leaving first ends the contact, so the second touch is a new enter and takes the level
        // from 5 to 6.
        fresh.Leave("Finish");
        fresh.Touch("Finish");
        EXPECT_EQ(fresh.game.Settings().GetInt(CurenetLevel), 6) << "every finish contact counts";
    }
}

// A level number at the top of the 32-bit range stays there instead of wrapping to a negative one.
TEST_F(ContactTest, TheLevelNumberStopsAtItsLimit)
{
    struct Case
    {
        int stored, afterFinish;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    // The first case shows that the limit can still be reached, 2147483646 to 2147483647; the
    // second that a finish at the limit leaves it there.
    for (const Case c : {Case{kMax - 1, kMax}, Case{kMax, kMax}})
    {
        SCOPED_TRACE(c.stored);
        PlayerScene fresh;
        fresh.game.Settings().SetInt(CurenetLevel, c.stored);
        fresh.BuildRunning();
        fresh.Tick(10);
        fresh.Touch("Finish");
        EXPECT_EQ(fresh.game.Settings().GetInt(CurenetLevel), c.afterFinish);
    }
}

// The three contact handlers of the player object, in the scene's order and reversed.
class ContactOrderTest : public ::testing::TestWithParam<bool>
{
protected:
    // The parameter selects the order: false keeps the scene's, true reverses it. The array is
    // changed in the document before the build, and the reversal covers all of the player's
    // components, not just the handlers.
    void SetUp() override
    {
        scene.BuildRunning(
            [](Json& document)
            {
                Standing(document);
                if (!GetParam())
                    return;
                Json& components = ObjectIn(document, "player")["components"];
                std::reverse(components.begin(), components.end());
            });
        // The inventory needs its first frame before SetCount can be used in the test.
        scene.Tick();
    }
    PlayerScene scene;
};

TEST_P(ContactOrderTest, TheFinishAndABulletActTheSameWhicheverHandlerRunsFirst)
{
    scene.SetCount(20);
    platform::Ref<platform::SceneObject> bullet(&scene.Find("Bullet"));
    scene.Touch("Bullet");
    EXPECT_FALSE(bullet);
    EXPECT_TRUE(scene.Animator().GetBool("getHit"));

    scene.Touch("DoorThrowZone");
    EXPECT_TRUE(scene.Animator().GetBool("throwDinomyte"));

    // Read beforehand because this test stores no level of its own. Exactly one more is expected,
    // so a finish counted by two handlers would fail in either order.
    int level = scene.game.Settings().GetInt(CurenetLevel);
    scene.Touch("Finish");
    EXPECT_EQ(scene.Controller().CurrentState(), &scene.Controller().finishState);
    EXPECT_EQ(scene.game.Settings().GetInt(CurenetLevel), level + 1);
    EXPECT_TRUE(scene.Animator().GetBool("Finish"));
}

// Bool() supplies false and true, and the generator turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(Orders, ContactOrderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param)
                         { return param.param ? std::string("Reversed") : std::string("AsInTheScene"); });
} // namespace
