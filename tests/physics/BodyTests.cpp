// Rigid bodies: flight under gravity and impulses, continuous detection, collision normals, moves, the
// kinematic switch, copies of templates and repeatable runs.
#include "tests/physics/PhysicsFixture.h"

#include "platform/physics/PhysicsTypes.h"

#include <fmt/format.h>

#include <cmath>

using namespace platform;
using fusebolt_test::ContactJournal;
using fusebolt_test::ContactLog;
using fusebolt_test::PhysicsTest;

namespace
{
// Checks how rigid bodies fly, hit, stop and switch modes by running them in a real engine and
// reading back poses, velocities and journal lines. Scenes are built with the fixture's Box,
// Sphere and AddBody and advanced with Step. The engine and journal last for a whole test, so rows
// of a table destroy their objects and clear the journal between them. The copy test ticks the
// whole engine instead and counts journal steps by hand. RunTrack makes an engine of its own and
// borrows the static journal pointer, which its caller must point back at the fixture's journal.
constexpr float kDt = Time::kFixedStep;

TEST_F(PhysicsTest, ALaunchedBodyFollowsGravityAndReachesATriggerAtTheStepItsPositionSays)
{
    struct Case
    {
        const char* name;
        float mass;
        Vector3 push;
        ForceMode mode;
        bool gravity;
        Vector3 launch; // the velocity the push should give
    };
    // The push turns into a velocity by its mode: 12 / 2 kg = 6 for the impulse, 6 taken as it is
    // for the velocity change, and 600 · 0.02 s / 2 kg = 6 for the force held over one step. The
    // first three rows therefore fly the same path.
    const Case cases[] = {
        {"impulse", 2.0f, {12, 16, 0}, ForceMode::Impulse, true, {6, 8, 0}},
        {"velocity change ignores mass", 5.0f, {6, 8, 0}, ForceMode::VelocityChange, true, {6, 8, 0}},
        {"force over one step", 2.0f, {600, 800, 0}, ForceMode::Force, true, {6, 8, 0}},
        {"no gravity: a straight line", 2.0f, {12, 4, 0}, ForceMode::Impulse, false, {6, 2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        // Counting restarts with each row so that the number in front of a journal line equals n
        // in the loop below.
        journal.step = 0;
        SceneObject& stick = Sphere("stick", {0, 0, 0}, 0.1f, true);
        RigidBody& body = AddBody(stick, false, c.mass);
        body.SetUseGravity(c.gravity);
        body.AddForce(c.push, c.mode);
        // The door is 40 high, so the stick meets it at whatever height the flight has reached and
        // x alone decides the step of the touch.
        Box("door", {6, 0, 0}, {0.2f, 40, 4}, true, true);

        const Vector3 g = c.gravity ? physics.Gravity() : Vector3::Zero();
        int expectedEnter = -1;
        for (int n = 1; n <= 60; ++n)
        {
            Step();
            float t = kDt * static_cast<float>(n);
            Vector3 exact = c.launch * t + g * (0.5f * t * t);
            // A fixed-step integrator trails the exact parabola by g·dt·t/2 at most.
            float tolerance = 0.5f * 9.81f * kDt * t + 1e-3f;
            Vector3 at = stick.GetTransform().Position();
            ASSERT_NEAR(at.x, exact.x, 1e-3f) << "step " << n;
            ASSERT_NEAR(at.y, exact.y, tolerance) << "step " << n;
            ASSERT_NEAR(at.z, 0.0f, 1e-5f);
            // Contact starts once the centres are closer than half the door plus the radius, 0.1 +
            // 0.1. At 6 m/s the stick gains 0.12 a step: step 48 is at 5.76, still 0.24 away, and
            // step 49 at 5.88 is 0.12 away, so 49 is expected.
            if (expectedEnter < 0 && std::fabs(at.x - 6.0f) < 0.2f)
                expectedEnter = n;
        }
        ASSERT_GT(expectedEnter, 0);
        // Comparing the very first line also proves that nothing was heard before the step at
        // which the positions overlap.
        EXPECT_EQ(journal.lines.front(), std::to_string(expectedEnter) + " stick enter door");
        EXPECT_EQ(journal.Count(" stick enter door"), 1);
        World().DestroyImmediate(stick);
        World().DestroyImmediate(*World().FindByName("door"));
    }
}

TEST_F(PhysicsTest, AFastSmallContinuousBodyCannotPassThroughAThinBox)
{
    struct Case
    {
        const char* name;
        bool bodyTrigger;
        bool wallTrigger;
        bool continuous;
        bool caught; // the wall hears of the body
    };
    const Case cases[] = {
        {"trigger body through a trigger wall", true, true, true, true},
        {"solid body through a trigger wall", false, true, true, true},
        {"trigger body through a solid wall", true, false, true, true},
        {"solid body into a solid wall", false, false, true, true},
        {"without continuous detection a trigger body steps over the wall", true, true, false, false},
        {"without continuous detection a solid body steps through the wall", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        // 150 m/s is 3 m a step: positions 3, 6, 9, 12 never overlap a wall 2 cm thick at x = 10.
        SceneObject& bullet = Sphere("bullet", {0, 0, 0}, 0.05f, c.bodyTrigger);
        RigidBody& body = AddBody(bullet, false, 0.01f);
        body.SetUseGravity(false);
        body.SetContinuous(c.continuous);
        body.SetVelocity({150, 0, 0});
        Box("wall", {10, 0, 0}, {0.02f, 4, 4}, c.wallTrigger);
        // Ten steps take an unhindered bullet to x = 30, so the check against 20 below leaves a
        // wide margin on both sides.
        Step(10);
        // One trigger in the pair is enough to turn the touch into enter and exit; a collision
        // needs both volumes solid.
        bool solid = !c.bodyTrigger && !c.wallTrigger;
        if (!c.caught)
        {
            EXPECT_TRUE(journal.lines.empty());
        }
        else if (solid)
        {
            EXPECT_EQ(journal.Count(" wall collide bullet"), 1);
        }
        else
        {
            EXPECT_EQ(journal.Count(" wall enter bullet"), 1);
            EXPECT_EQ(journal.Count(" wall exit bullet"), 1);
            EXPECT_EQ(journal.Count(" bullet enter wall"), 1);
        }
        float x = bullet.GetTransform().Position().x;
        if (solid && c.continuous)
        {
            EXPECT_LT(x, 10.0f) << "stopped at the wall";
        }
        else
        {
            EXPECT_GT(x, 20.0f) << "triggers never stop anything";
        }
        World().DestroyImmediate(bullet);
        World().DestroyImmediate(*World().FindByName("wall"));
        // With both objects gone, one more step lets anything their removal still raises reach the
        // journal before the next row clears it.
        Step();
    }
}

TEST_F(PhysicsTest, CollisionEnterCarriesNormalsPointingAtTheReceiver)
{
    struct Case
    {
        const char* name;
        Vector3 aAt, aVelocity;
        bool aDynamic;
        Vector3 bAt, bVelocity;
        Vector3 normalOnA; // the other surface's normal, seen by a
        float approach;    // a's velocity minus b's, along normalOnA, before the touch (negative: closing)
    };
    // The approach is an upper bound, not an exact value. Head on, 5 - (-5) = 10 along a normal of
    // -x gives -10. The falling box has 1 m to drop and closes at more than 4 m/s, so -1 only
    // demands that it was clearly moving in.
    const Case cases[] = {
        {"box falls onto the ground", {0, 2, 0}, {0, 0, 0}, true, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, -1.0f},
        {"two bodies meet head on", {-2, 0, 0}, {5, 0, 0}, true, {2, 0, 0}, {-5, 0, 0}, {-1, 0, 0}, -10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        journal.collisions.clear();
        // A row whose b stands still makes b the ground: a wide box without a RigidBody, and a
        // keeps its gravity. In the other row both are bodies and lose gravity, so they stay on
        // one line and meet face to face.
        bool ground = c.bVelocity == Vector3::Zero();
        SceneObject& a = Box("a", c.aAt, Vector3::One(), false);
        AddBody(a, false).SetVelocity(c.aVelocity);
        SceneObject& b = Box("b", c.bAt, ground ? Vector3{10, 1, 10} : Vector3::One(), false);
        if (!ground)
        {
            AddBody(b, false).SetVelocity(c.bVelocity);
            a.GetComponent<RigidBody>()->SetUseGravity(false);
            b.GetComponent<RigidBody>()->SetUseGravity(false);
        }
        Step(100);
        ASSERT_EQ(journal.Count(" a collide b"), 1) << "a resting or pressing touch does not start again";
        ASSERT_EQ(journal.Count(" b collide a"), 1);
        ASSERT_EQ(journal.collisions.size(), 2u);
        // The journal keeps collisions in the order they were delivered, a's before b's. The
        // address checks below hold that order, and they need a and b to be still alive.
        const Collision& onA = journal.collisions[0];
        const Collision& onB = journal.collisions[1];
        EXPECT_EQ(&onA.OtherObject(), &b);
        EXPECT_EQ(&onB.OtherObject(), &a);
        EXPECT_EQ(onA.otherBody, b.GetComponent<RigidBody>());
        ASSERT_GT(onA.ContactCount(), 0);
        for (const ContactPoint& p : onA.contacts)
            EXPECT_GT(Vector3::Dot(p.normal, c.normalOnA), 0.99f);
        for (const ContactPoint& p : onB.contacts)
            EXPECT_GT(Vector3::Dot(p.normal, -c.normalOnA), 0.99f);
        // Each side gets its own velocity minus the other's, so a closing pair has a negative
        // component along the normal that points at a.
        EXPECT_LE(Vector3::Dot(onA.relativeVelocity, c.normalOnA), c.approach + 1e-3f);
        // The two sides must see opposite velocities. The dot product with (1, 1, 1) adds up the
        // components of their sum, which has to come to zero.
        EXPECT_NEAR(Vector3::Dot(onA.relativeVelocity + onB.relativeVelocity, Vector3::One()), 0.0f, 1e-4f);
        if (ground)
        {
            EXPECT_NEAR(onA.GetContact(0).point.y, 0.5f, 0.05f) << "on the ground's top face";
        }
        World().DestroyImmediate(a);
        World().DestroyImmediate(b);
    }
}

TEST_F(PhysicsTest, MovePositionMovesAKinematicBodyAndPutsADynamicOne)
{
    SceneObject& pusher = Box("pusher", {0, 0, 0}, Vector3::One(), false);
    RigidBody& kinematic = AddBody(pusher, true);
    // The crate starts 0.4 clear of the pusher: faces at 0.5 and 0.9. The first step therefore
    // passes without a touch, and the move to 0.6 brings the pusher's face to 1.1, which is 0.2
    // into the crate.
    SceneObject& crate = Box("crate", {1.4f, 0, 0}, Vector3::One(), false);
    RigidBody& dynamic = AddBody(crate, false);
    dynamic.SetUseGravity(false);
    Step();

    kinematic.MovePosition({0.6f, 0, 0});
    Step();
    EXPECT_EQ(pusher.GetTransform().Position(), (Vector3{0.6f, 0, 0}));
    EXPECT_NEAR(kinematic.Velocity().x, 0.6f / kDt, 1e-3f) << "a kinematic body's velocity is its motion";
    Step(10);
    // The bound is the pusher's place plus two half sizes, 0.6 + 0.5 + 0.5 = 1.6, so the crate is
    // past mere face to face contact.
    EXPECT_GT(crate.GetTransform().Position().x, 1.6f) << "the kinematic box pushed the crate out of its way";
    EXPECT_EQ(journal.Count(" crate collide pusher"), 1);

    // The shove left the crate with speed. It is cleared first, or the step after the move would
    // carry the crate off the exact place checked below.
    dynamic.SetVelocity(Vector3::Zero());
    dynamic.MovePosition({0, 0, 5});
    Step();
    EXPECT_NEAR(crate.GetTransform().Position().z, 5.0f, 1e-5f);

    // A trigger carried by a kinematic body arrives with it, in the same step.
    SceneObject& runner = Box("runner", {0, 0, -20}, Vector3::One(), true);
    AddBody(runner, true).MovePosition({0, 0, 5});
    Step();
    EXPECT_EQ(journal.lines.back(), std::to_string(journal.step) + " runner enter crate");
}

TEST_F(PhysicsTest, TheKinematicSwitchHoldsABodyAndReleasesItFromRest)
{
    SceneObject& climber = Box("climber", {0, 10, 0}, Vector3::One(), true);
    RigidBody& body = AddBody(climber, true);
    Step(50);
    EXPECT_EQ(climber.GetTransform().Position().y, 10.0f) << "gravity does not move a kinematic body";
    // The climber is a trigger with nothing around it, so every change in its height comes from
    // gravity or from this test.
    climber.GetTransform().SetPosition({0, 12, 0}); // carried up, as a rope would
    Step();
    body.SetIsKinematic(false);
    // The last step carried the body 2 m, which counts as motion for a kinematic one. Release must
    // drop that speed, or the body would shoot upwards.
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
    Step();
    // The step adds gravity to the velocity first and then moves by it, so the first fall is the
    // full g·dt², about 0.0039 m, and not half of it.
    EXPECT_NEAR(climber.GetTransform().Position().y, 12.0f - 9.81f * kDt * kDt, 1e-4f);
    body.SetIsKinematic(true);
    // The body is falling when it is switched back, so an exactly equal height after five steps
    // shows that its speed no longer moves it.
    float held = climber.GetTransform().Position().y;
    Step(5);
    EXPECT_EQ(climber.GetTransform().Position().y, held);
}

TEST_F(PhysicsTest, ACopyMovedAndPushedInItsFirstFrameStartsWhereItWasPut)
{
    RegisterPhysicsTypes();
    SceneObject& stickTemplate = World().CreateTemplateObject("stick");
    auto& sphere = stickTemplate.AddComponent<SphereVolume>();
    sphere.SetRadius(0.1f);
    sphere.SetIsTrigger(true);
    auto& templateBody = stickTemplate.AddComponent<RigidBody>();
    templateBody.SetMass(0.5f);
    templateBody.SetContinuous(true);
    stickTemplate.AddComponent<ContactLog>();
    // Between the template's place and the hand: a continuous copy must not sweep across it.
    Box("between", {2, 0, 0}, {0.5f, 4, 4}, true);
    // From x = 4 at 1.4 a step the copy stands at 11.0 and then at 12.4. With a radius of 0.1
    // neither place touches the door, which spans 11.75 to 12.25, so only the sweep between them
    // can find it.
    Box("door", {12, 4, 0}, {0.5f, 4, 4}, true);

    SceneObject& copy = World().Instantiate(stickTemplate);
    copy.GetTransform().SetPosition({4, 4, 0});
    RigidBody& body = *copy.GetComponent<RigidBody>();
    EXPECT_EQ(body.Mass(), 0.5f);
    EXPECT_TRUE(body.IsContinuous());
    EXPECT_TRUE(copy.GetComponent<SphereVolume>()->IsTrigger());
    body.AddForce({70 * 0.5f, 0, 0}, ForceMode::Impulse); // 70 m/s: 1.4 m a step, past the door in one
    for (int i = 0; i < 10; ++i)
    {
        // The full engine tick runs here so that the copy goes through a real first frame; only
        // the fixture's Step advances the journal's number, so it is done by hand.
        ++journal.step;
        engine.Tick(kDt);
    }
    // Count compares line endings, so this covers enter, stay, exit and collide alike for anyone
    // who heard of that box.
    EXPECT_EQ(journal.Count(" between"), 0);
    EXPECT_EQ(journal.Count(" stick(Clone) enter door"), 1);
}

TEST_F(PhysicsTest, AMasslessDynamicBodyIsReportedAndStillFalls)
{
    // Capturing starts before the body exists, so a report made while the mass is being set would
    // be counted as well as one made during a step.
    LogCapture capture;
    SceneObject& o = Box("feather", {0, 5, 0}, Vector3::One(), true);
    AddBody(o, false, 0.0f);
    Step(3);
    EXPECT_LT(o.GetTransform().Position().y, 5.0f);
    ASSERT_EQ(capture.Messages(LogLevel::Error).size(), 1u) << "reported once, not every step";
    EXPECT_EQ(capture.Entries()[0].contextName, "feather (RigidBody)") << "the report names the object";
}

TEST_F(PhysicsTest, RegisteredTypesStoreTheirFieldsUnderTheirSceneNames)
{
    // The second call must change nothing: the field counts below are compared exactly, so a field
    // registered twice would show.
    RegisterPhysicsTypes();
    RegisterPhysicsTypes();
    struct Case
    {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"BoxVolume", {"isTrigger", "center", "size"}},
        {"SphereVolume", {"isTrigger", "center", "radius"}},
        {"RigidBody", {"mass", "useGravity", "isKinematic", "continuous", "isDebris"}},
    };
    for (const Case& c : cases)
    {
        const TypeInfo* info = TypeRegistry::Global().Find(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_EQ(info->fields.size(), c.fields.size()) << c.type;
        for (const char* f : c.fields)
            EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
        EXPECT_TRUE(info->makeComponent) << c.type;
    }
}

// ---- Repeatable runs -------------------------------------------------------------------------------

// A small track: a kinematic runner through twenty gates, sticks thrown at a door that switches its volumes
// off when hit, and sticks that fall onto the ground. Returns every event and the final poses.
std::vector<std::string> RunTrack()
{
    // Members of the run die in reverse order: the journal, then physics, then the engine with its
    // objects. The static pointer has to be cleared before that begins.
    Engine engine;
    PhysicsWorld physics(engine);
    ContactJournal journal;
    ContactLog::s_Journal = &journal;
    World& world = engine.GetWorld();
    auto box = [&](const std::string& name, Vector3 at, Vector3 size, bool trigger) -> SceneObject&
    {
        SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& b = o.AddComponent<BoxVolume>();
        b.SetSize(size);
        b.SetIsTrigger(trigger);
        o.AddComponent<ContactLog>();
        return o;
    };
    box("ground", {20, -1, 0}, {60, 1, 10}, false);
    // Gates stand every 2 m and are 0.5 thick. The runner is 0.6 wide and moves 0.15 a frame, so
    // it spends several frames in each one it passes and yields enters, stays and exits.
    for (int i = 0; i < 20; ++i)
        box("gate" + std::to_string(i), {2.0f * static_cast<float>(i), 0.5f, 0}, {0.5f, 2, 4}, true);
    SceneObject& door = box("door", {30, 1, 0}, {0.3f, 3, 4}, true);
    door.GetComponent<ContactLog>()->onEnter = [&](Volume& other)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It keeps the runner, which enters the door too, from switching it off.
        if (other.Object().Name().rfind("stick", 0) != 0)
            return;
        other.Object().SetActive(false);
        door.GetComponent<Volume>()->SetEnabled(false);
    };
    SceneObject& runner = box("runner", {-1, 0.5f, 0}, {0.6f, 1.8f, 0.6f}, true);
    runner.AddComponent<RigidBody>().SetIsKinematic(true);

    // Sticks are only deactivated in this run, never destroyed, so each reference can still be
    // followed for the final poses.
    std::vector<Ref<SceneObject>> sticks;
    for (int frame = 0; frame < 240; ++frame)
    {
        journal.step = frame;
        runner.GetTransform().SetPosition(runner.GetTransform().Position() + Vector3{0.15f, 0, 0});
        // Throws happen at frames 10, 50, 90, 130, 170 and 210, which makes six sticks with
        // distinct names.
        if (frame % 40 == 10)
        {
            SceneObject& stick = world.CreateObject("stick" + std::to_string(frame));
            stick.GetTransform().SetPosition(runner.GetTransform().Position() + Vector3{0, 1, 0});
            auto& s = stick.AddComponent<SphereVolume>();
            s.SetRadius(0.1f);
            stick.AddComponent<ContactLog>();
            auto& body = stick.AddComponent<RigidBody>();
            body.SetContinuous(true);
            // The sideways part follows the frame number and not a random source: 10 % 3 = 1 gives
            // 0.1, 50 % 3 = 2 gives 0.2, 90 % 3 = 0 gives none.
            body.AddForce(Vector3{8, 3, 0.1f * static_cast<float>(frame % 3)}, ForceMode::Impulse);
            sticks.emplace_back(stick);
        }
        // A frame is shorter than the 0.02 s physics step, so 240 frames hold about 200 steps and
        // some frames run none. The comparison thus covers the splitting of time as well.
        engine.Tick(1.0f / 60.0f);
    }
    for (auto& s : sticks)
    {
        Vector3 p = s->GetTransform().Position();
        // Hexadecimal floats print every bit, so two poses that differ only by rounding give
        // different lines.
        journal.lines.push_back(fmt::format("{} at {:a} {:a} {:a}", s->Name(), p.x, p.y, p.z));
    }
    ContactLog::s_Journal = nullptr;
    return journal.lines;
}

TEST_F(PhysicsTest, TheSameRunTwiceGivesTheSameEventsAndPoses)
{
    std::vector<std::string> first = RunTrack();
    std::vector<std::string> second = RunTrack();
    // Without a lower bound two runs that recorded nothing would compare equal and pass.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    // RunTrack leaves the pointer null, so the fixture's journal is put back for whatever still
    // runs in this test.
    ContactLog::s_Journal = &journal;
}
} // namespace
