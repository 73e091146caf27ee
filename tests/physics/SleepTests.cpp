// Bodies that rest fall asleep and wake when anything moves them; sleeping never ends a touch, and solid
// touches reach whoever listens even when the other side does not.
#include "tests/physics/PhysicsFixture.h"

#include "platform/object/SceneObject.h"

#include <functional>

using namespace platform;
using fusebolt_test::ContactLog;
using fusebolt_test::PhysicsTest;

namespace
{
// Gives each test a ground whose top lies at y = 0 and a way to get a crate that is already
// asleep, then checks what keeps a body awake, what wakes it and which touches go on while it
// sleeps. SleepingCrate steps until the body reports sleep or 500 steps have passed, so tests
// begin from a known state and not after a guessed wait. Ground and crates are built without a
// ContactLog unless a test asks for one, which keeps the journal down to the objects under study.
class SleepTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        Box("ground", {0, -0.5f, 0}, {20, 1, 20}, false, false);
    }

    // A crate dropped onto the ground, left to settle and fall asleep.
    RigidBody& SleepingCrate(Vector3 at = {0, 0.6f, 0})
    {
        // The crate starts 0.1 above its resting height of 0.5, so it lands softly and settles
        // soon.
        SceneObject& crate = Box("crate", at, Vector3::One(), false, false);
        RigidBody& body = AddBody(crate, false);
        for (int i = 0; i < 500 && !body.IsSleeping(); ++i)
            Step();
        EXPECT_TRUE(body.IsSleeping()) << "a resting crate falls asleep";
        return body;
    }
};

TEST_F(SleepTest, ARestingBodyWithoutATriggerSleepsOneCarryingATriggerNeverDoes)
{
    RigidBody& crate = SleepingCrate();
    SceneObject& carrier = Box("carrier", {3, 0.6f, 0}, Vector3::One(), false, false);
    // The child has no RigidBody of its own, so its trigger counts for the carrier's body, which
    // is added only after the volume exists.
    SceneObject& sensor = World().CreateObject("sensor", &carrier.GetTransform());
    sensor.AddComponent<BoxVolume>().SetIsTrigger(true);
    RigidBody& carrierBody = AddBody(carrier, false);
    Step(500);
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_FALSE(carrierBody.IsSleeping());
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.05f) << "asleep where it came to rest";
}

TEST_F(SleepTest, SleepingInsideATriggerNeverRaisesAnExit)
{
    Box("zone", {0, 0.5f, 0}, {3, 2, 3}, true); // a trigger that stands still, like a track zone
    SceneObject& crateObject = Box("crate", {0, 0.6f, 0}, Vector3::One(), false);
    RigidBody& crate = AddBody(crateObject, false);
    Step(500);
    ASSERT_TRUE(crate.IsSleeping());
    EXPECT_EQ(journal.Count("zone enter crate"), 1);
    journal.lines.clear();
    Step(100);
    EXPECT_EQ(journal.Count("zone exit crate"), 0) << "nothing moved, so nothing left";
    // Exactly one stay for each of the 100 steps: sleep must neither silence the touch nor repeat
    // it.
    EXPECT_EQ(journal.Count("zone stay crate"), 100);

    // To leave, the crate has to travel 1.5 + 0.5 = 2 m. At 0.2 m a step that takes about ten
    // steps before friction, so 40 leave room for slowing down.
    crate.SetVelocity({10, 0, 0}); // out of the zone, awake again
    Step(40);
    EXPECT_FALSE(crate.IsSleeping());
    EXPECT_EQ(journal.Count("zone exit crate"), 1) << "a real exit still comes";
}

TEST_F(SleepTest, APushAVelocityOrATeleportWakesASleepingBody)
{
    struct Case
    {
        const char* what;
        std::function<void(RigidBody&)> wake;
        std::function<bool(Vector3 before, Vector3 after)> moved;
    };
    const Case cases[] = {
        {"an impulse",
         [](RigidBody& b) {
             b.AddForce({0, 0, 6}, ForceMode::Impulse);
         },
         [](Vector3 a, Vector3 b) { return b.z > a.z + 0.5f; }},
        {"a force over a step",
         [](RigidBody& b) {
             b.AddForce({0, 0, 900});
         },
         [](Vector3 a, Vector3 b) { return b.z > a.z + 0.2f; }},
        {"a velocity",
         [](RigidBody& b) {
             b.SetVelocity({0, 4, 0});
         },
         [](Vector3 a, Vector3 b) { return b.y > a.y + 0.2f; }},
        {"a teleport into the air",
         [](RigidBody& b) {
             b.GetTransform().SetPosition(b.Position() + Vector3{0, 3, 0});
         },
         [](Vector3 a, Vector3 b) { return b.y > a.y + 0.5f && b.y < a.y + 2.5f; }}, // falling, not hanging
        {"a move request",
         [](RigidBody& b) {
             b.MovePosition(b.Position() + Vector3{0, 2, 0});
         },
         [](Vector3 a, Vector3 b) { return b.y > a.y + 0.3f && b.y < a.y + 1.5f; }},
    };
    float x = -12.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RigidBody& crate = SleepingCrate({x += 4.0f, 0.6f, -5.0f});
        Vector3 before = crate.Position();
        c.wake(crate);
        Step(1);
        EXPECT_FALSE(crate.IsSleeping());
        Step(25);
        EXPECT_TRUE(c.moved(before, crate.Position()))
            << crate.Position().x << ", " << crate.Position().y << ", " << crate.Position().z;
    }
}

TEST_F(SleepTest, AKinematicBodyRunningIntoASleepingOneWakesAndPushesIt)
{
    RigidBody& crate = SleepingCrate();
    SceneObject& pusher = Box("pusher", {-3, 0.6f, 0}, Vector3::One(), false, false);
    RigidBody& pusherBody = AddBody(pusher, true);
    for (int i = 1; i <= 60; ++i)
    {
        // The pusher rides 0.1 above the ground at 5 m/s. Its face meets the crate when it reaches
        // x = -1, at i = 20, and it ends at x = 3.
        pusher.GetTransform().SetPosition({-3.0f + 0.1f * static_cast<float>(i), 0.6f, 0});
        Step();
    }
    EXPECT_FALSE(pusherBody.IsSleeping());
    EXPECT_GT(crate.Position().x, 2.0f) << "pushed along, not run through";
}

TEST_F(SleepTest, ASolidTouchReachesTheListenerWhenTheOtherSideDoesNotListen)
{
    // Neither the ground nor the quiet crate has a component that hears collisions.
    SceneObject& quiet = Box("quiet", {-3, 2, 0}, Vector3::One(), false, false);
    AddBody(quiet, false);
    SceneObject& loud = Box("loud", {3, 2, 0}, Vector3::One(), false, true);
    AddBody(loud, false);
    Step(100);
    EXPECT_EQ(journal.Count("loud collide ground"), 1);
    EXPECT_EQ(journal.lines.size(), 1u) << ::testing::PrintToString(journal.lines);
}

TEST_F(SleepTest, ATouchReachesItsListenerAtTheSameStepWhicheverSideListens)
{
    // The pass after the dynamics step only tests pairs that someone hears; the first touch must still come
    // at the same step whether the falling body, the still one, a carried part of the body or a later
    // comer listens.
    struct Case
    {
        const char* what;
        bool crateListens;
        bool floorListens;
        bool partListens; // a solid child volume of the crate, a child of its body's compound shape
        bool floorLearns; // the floor gains its listener while the crate falls
    };
    const Case cases[] = {
        {"the falling crate", true, false, false, false},
        {"the floor it lands on", false, true, false, false},
        {"both", true, true, false, false},
        {"a part of the crate", false, false, true, false},
        {"the floor, from a listener added during the fall", false, false, false, true},
    };
    std::vector<int> firstSteps;
    float z = -8.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        journal.lines.clear();
        journal.step = 0;
        const std::string tag = std::to_string(firstSteps.size());
        SceneObject& floor = Box("floor" + tag, {0, 1.0f, z}, {2, 0.2f, 2}, false, c.floorListens);
        SceneObject& crate = Box("crate" + tag, {0, 3.0f, z}, {0.5f, 0.5f, 0.5f}, false, c.crateListens);
        if (c.partListens)
        {
            SceneObject& part = World().CreateObject("part" + tag, &crate.GetTransform());
            part.GetTransform().SetLocalPosition({0.15f, -0.15f, 0}); // flush with the crate's bottom
            part.AddComponent<BoxVolume>().SetSize({0.2f, 0.2f, 0.2f});
            part.AddComponent<ContactLog>();
        }
        AddBody(crate, false);
        z += 4.0f;
        if (c.floorLearns)
        {
            Step(10);
            floor.AddComponent<ContactLog>();
        }
        Step(c.floorLearns ? 80 : 90);
        ASSERT_FALSE(journal.lines.empty()) << "someone heard the landing";
        const int first = std::stoi(journal.lines.front());
        firstSteps.push_back(first);
        for (const std::string& line : journal.lines)
            EXPECT_EQ(std::stoi(line), first) << line << " (one enter per listener, all at the landing)";
    }
    for (int step : firstSteps)
        EXPECT_EQ(step, firstSteps.front()) << ::testing::PrintToString(firstSteps);
}
} // namespace
