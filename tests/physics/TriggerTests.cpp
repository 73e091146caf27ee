// Trigger contacts: enter, stay and exit as volumes move, switch off, leave the scene, sleep and get
// changed by the handlers that hear of them.
#include "tests/physics/PhysicsFixture.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

using namespace platform;
using fusebolt_test::ContactJournal;
using fusebolt_test::ContactLog;
using fusebolt_test::PhysicsTest;

// Checks which trigger events each side of a touch hears, in which step and in which order, while
// volumes move, switch off, vanish or are changed by a handler. ContactLog components write into
// the journal behind this static pointer, which is defined here once for the whole test program.
// The fixture sets the pointer before a test and clears it afterwards, and a test with a local
// journal has to restore it. Most tests compare the written lines with an expected list; where the
// exact list may vary, ExpectBalanced checks the order within every conversation instead.
ContactJournal* ContactLog::s_Journal = nullptr;

namespace
{
// Every (receiver, other) conversation must read enter, stay..., exit, and nothing while apart.
void ExpectBalanced(const ContactJournal& journal)
{
    std::map<std::pair<std::string, std::string>, bool> inside;
    for (const std::string& line : journal.lines)
    {
        // The first three spaces cut the line, so object names must not contain one. "5 player
        // enter gate" gives player, enter and gate; the step number is not used.
        size_t a = line.find(' ');
        size_t b = line.find(' ', a + 1);
        size_t c = line.find(' ', b + 1);
        std::string who = line.substr(a + 1, b - a - 1);
        std::string what = line.substr(b + 1, c - b - 1);
        std::string other = line.substr(c + 1);
        // A collision reports only the start of a solid touch and has no exit, so it takes no part
        // in the balance.
        if (what == "collide")
            continue;
        // A pair seen for the first time is created as false, meaning apart. The two directions
        // are separate keys, since one side may stop hearing while the other goes on. A
        // conversation still open at the end is accepted.
        bool& in = inside[{who, other}];
        if (what == "enter")
            EXPECT_FALSE(in) << "second enter without an exit: " << line;
        else
            EXPECT_TRUE(in) << what << " without an enter: " << line;
        in = what != "exit";
    }
}

// Returns the lines written at or after the given step, in their order, reading the step from the
// number in front of each line.
std::vector<std::string> Lines(const ContactJournal& journal, int fromStep)
{
    std::vector<std::string> out;
    for (const auto& l : journal.lines)
        if (std::stoi(l.substr(0, l.find(' '))) >= fromStep)
            out.push_back(l);
    return out;
}

TEST_F(PhysicsTest, KinematicVolumeMovedThroughAVolumeEntersStaysAndExitsOnce)
{
    struct Case
    {
        const char* name;
        bool playerSphere;
        bool gateSphere;
        bool playerTrigger;
        bool gateTrigger;
        bool reported; // a pair touches as triggers when either volume is one
    };
    const Case cases[] = {
        {"box trigger through box trigger", false, false, true, true, true},
        {"sphere trigger through box trigger", true, false, true, true, true},
        {"box trigger through sphere trigger", false, true, true, true, true},
        {"sphere trigger through sphere trigger", true, true, true, true, true},
        {"box trigger through solid box", false, false, true, false, true},
        {"solid box through box trigger", false, false, false, true, true},
        {"solid kinematic box past a solid one: no dynamic body, no contact", false, false, false, false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row means no pair, body or step number carries over from the row
        // before.
        Engine localEngine;
        PhysicsWorld localPhysics(localEngine);
        ContactJournal local;
        ContactLog::s_Journal = &local;
        auto make = [&](const char* name, bool sphere, bool trigger) -> SceneObject&
        {
            SceneObject& o = localEngine.GetWorld().CreateObject(name);
            if (sphere)
                o.AddComponent<SphereVolume>().SetRadius(0.5f);
            else
                o.AddComponent<BoxVolume>().SetSize(Vector3::One());
            // The lookup by the base type finds the box or the sphere, whichever was added above.
            o.GetComponent<Volume>()->SetIsTrigger(trigger);
            o.AddComponent<ContactLog>();
            return o;
        };
        SceneObject& player = make("player", c.playerSphere, c.playerTrigger);
        player.AddComponent<RigidBody>().SetIsKinematic(true);
        make("gate", c.gateSphere, c.gateTrigger);

        std::vector<std::string> expected;
        bool wasInside = false;
        // Half sizes and radii are all 0.5, so every shape pair touches for |x| < 1. x is -1.05 at
        // k = 10 and -0.95 at k = 11, the enter; it is 0.95 at k = 30, the last stay, and 1.05 at
        // k = 31, the exit.
        for (int k = 0; k <= 40; ++k)
        {
            // Never exactly touching: every position is at least 0.05 m away from the edges.
            float x = -2.05f + 0.1f * static_cast<float>(k);
            player.GetTransform().SetPosition({x, 0.0f, 0.0f});
            local.step = k;
            localPhysics.Step(Time::kFixedStep);
            bool inside = std::fabs(x) < 1.0f;
            const char* what = inside ? (wasInside ? "stay" : "enter") : (wasInside ? "exit" : nullptr);
            if (what && c.reported)
            {
                // The whole lists are compared, so the order within a step is fixed too: the
                // player, which carries the body, hears first and the gate second.
                expected.push_back(std::to_string(k) + " player " + what + " gate");
                expected.push_back(std::to_string(k) + " gate " + what + " player");
            }
            wasInside = inside;
        }
        EXPECT_EQ(local.lines, expected);
        // The local journal dies at the end of this iteration, so the pointer must leave it before
        // then.
        ContactLog::s_Journal = &journal;
    }
}

TEST_F(PhysicsTest, SwitchingAVolumeOffEndsItsTouchOnceAndSwitchingItOnReEnters)
{
    for (bool switchPlayer : {true, false})
    {
        SCOPED_TRACE(switchPlayer ? "the moving volume switched off" : "the still volume switched off");
        journal.lines.clear();
        SceneObject& player = Box("player", {0, 0, 0}, Vector3::One(), true);
        AddBody(player, true);
        SceneObject& gate = Box("gate", {0.3f, 0, 0}, Vector3::One(), true);
        Volume& target = *(switchPlayer ? player : gate).GetComponent<Volume>();

        Step(2);
        // The switch happens between steps and is noticed by the next one. In the first round
        // steps 1 and 2 touch, the exit comes at 3, and after silence up to 7 the new enter comes
        // at 8. Numbers run on into the second round, so the expected text is built from them.
        int off = journal.step + 1;
        target.SetEnabled(false);
        Step(5);
        EXPECT_EQ(Lines(journal, off), (std::vector<std::string>{std::to_string(off) + " player exit gate",
                                                                 std::to_string(off) + " gate exit player"}))
            << "one exit on each side, then silence while it is off";
        int on = journal.step + 1;
        target.SetEnabled(true);
        Step(2);
        EXPECT_EQ(Lines(journal, on),
                  (std::vector<std::string>{std::to_string(on) + " player enter gate",
                                            std::to_string(on) + " gate enter player",
                                            std::to_string(on + 1) + " player stay gate",
                                            std::to_string(on + 1) + " gate stay player"}));
        ExpectBalanced(journal);
        World().DestroyImmediate(player);
        World().DestroyImmediate(gate);
        // An empty step settles the removal before the next round puts new objects in the same
        // place.
        Step();
    }
}

TEST_F(PhysicsTest, DeactivatingOrDestroyingAnObjectMidTouchRaisesOneExitToTheOtherSide)
{
    enum class Removal
    {
        Deactivate,
        DestroyAtFrameEnd,
        DestroyNow,
        DestroyVolumeOnly
    };
    struct Case
    {
        const char* name;
        Removal removal;
        bool removePlayer;
    };
    const Case cases[] = {
        {"gate deactivated", Removal::Deactivate, false},
        {"player deactivated", Removal::Deactivate, true},
        {"gate destroyed at the end of the frame", Removal::DestroyAtFrameEnd, false},
        {"player destroyed at the end of the frame", Removal::DestroyAtFrameEnd, true},
        {"gate destroyed at once", Removal::DestroyNow, false},
        {"player destroyed at once", Removal::DestroyNow, true},
        {"gate's volume destroyed, its object stays", Removal::DestroyVolumeOnly, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        SceneObject& player = Box("player", {0, 0, 0}, Vector3::One(), true);
        AddBody(player, true);
        SceneObject& gate = Box("gate", {0.3f, 0, 0}, Vector3::One(), true);
        // The references outlive the objects: one whose object was destroyed tests false, which
        // lets the cleanup below skip what the row already removed.
        Ref<SceneObject> playerRef(player);
        Ref<SceneObject> gateRef(gate);
        SceneObject& removed = c.removePlayer ? player : gate;
        const std::string survivor = c.removePlayer ? "gate" : "player";
        const std::string gone = c.removePlayer ? "player" : "gate";
        // Whole frames are run here, not bare physics steps, because destruction at the end of a
        // frame needs a frame to end.
        auto tick = [&](int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                ++journal.step;
                engine.Tick(Time::kFixedStep); // one physics step a frame
            }
        };

        tick(2);
        size_t before = journal.lines.size();
        switch (c.removal)
        {
        case Removal::Deactivate:
            removed.SetActive(false);
            break;
        case Removal::DestroyAtFrameEnd:
            World().Destroy(removed);
            break;
        case Removal::DestroyNow:
            World().DestroyImmediate(removed);
            break;
        case Removal::DestroyVolumeOnly:
            World().Destroy(*removed.GetComponent<Volume>());
            break;
        }
        tick(4);
        // Only what came after the removal is looked at. Destruction at the end of the frame may
        // let that frame's stays through first, so exits are counted and the last line is checked,
        // with no fixed list.
        std::vector<std::string> after(journal.lines.begin() + static_cast<std::ptrdiff_t>(before),
                                       journal.lines.end());
        int survivorExits = 0;
        int goneExits = 0;
        for (const auto& l : after)
        {
            // A comparison adds 1 when the text is found and 0 otherwise, so a second exit would
            // show as 2.
            survivorExits += l.find(" " + survivor + " exit " + gone) != std::string::npos;
            goneExits += l.find(" " + gone + " exit " + survivor) != std::string::npos;
        }
        EXPECT_EQ(survivorExits, 1);
        // When only the volume goes, the gate object and its ContactLog are still there to hear
        // the exit. In the other rows the listener leaves together with the volume.
        EXPECT_EQ(goneExits, c.removal == Removal::DestroyVolumeOnly ? 1 : 0)
            << "an object that left the scene hears nothing; one that only lost its volume does";
        // This must stop the test when nothing was written, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(after.empty());
        EXPECT_NE(after.back().find(" exit "), std::string::npos) << "nothing after the exit";
        ExpectBalanced(journal);
        for (Ref<SceneObject> r : {playerRef, gateRef})
            if (r)
                World().DestroyImmediate(*r);
        tick(1);
    }
}

TEST_F(PhysicsTest, AStillObjectInsideATriggerStaysEveryStepAndNeverFallsAsleep)
{
    struct Case
    {
        const char* name;
        bool kinematic;
        bool trigger;
    };
    const Case cases[] = {
        {"kinematic body with a trigger", true, true},
        {"weightless dynamic body with a trigger", false, true},
        {"weightless dynamic body with a solid box", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        SceneObject& player = Box("player", {0, 0, 0}, Vector3::One(), c.trigger);
        // Without gravity the dynamic bodies stay where they were put, and a trigger zone does not
        // push them, so nothing but time passes.
        AddBody(player, c.kinematic).SetUseGravity(false);
        SceneObject& zone = Box("zone", {0.2f, 0, 0}, {3, 3, 3}, true);
        // Ten seconds: far past the two seconds after which Bullet puts a still body to sleep.
        const int frames = 600;
        for (int i = 0; i < frames; ++i)
            engine.Tick(1.0f / 60.0f);
        // 600 frames of 1/60 s are 10 s, and 10 / 0.02 = 500 steps. The first step gives the enter
        // and the other 499 a stay each.
        const int steps = 500;
        EXPECT_EQ(journal.Count(" player enter zone"), 1);
        EXPECT_EQ(journal.Count(" player stay zone"), steps - 1);
        EXPECT_EQ(journal.Count(" player exit zone"), 0);
        EXPECT_EQ(journal.Count(" zone stay player"), steps - 1);
        World().DestroyImmediate(player);
        World().DestroyImmediate(zone);
        engine.Tick(Time::kFixedStep);
    }
}

TEST_F(PhysicsTest, VolumesFollowTheirObjectsPoseCentreAndScale)
{
    struct Case
    {
        const char* name;
        bool sphere;
        std::function<void(SceneObject& gate)> setUp;
        Vector3 touching;
        Vector3 apart;
    };
    const Case cases[] = {
        {"centre offset",
         false,
         [](SceneObject& g) {
             // The box now spans 2.5 to 3.5, so a player at 3.2 overlaps it. At 0.2 it would touch
             // only if the offset were ignored.
             g.GetComponent<BoxVolume>()->SetCenter({3, 0, 0});
         },
         {3.2f, 0, 0},
         {0.2f, 0, 0}},
        {"parent scale stretches the box",
         false,
         [&](SceneObject& g)
         {
             // The local pose is kept on reparenting, so the parent's scale widens the box to 4.
             // Reach is 2 + 0.5 = 2.5, between the 2.3 and 2.7 tried below.
             SceneObject& parent = World().CreateObject("parent");
             parent.GetTransform().SetLocalScale({4, 1, 1});
             g.GetTransform().SetParent(&parent.GetTransform(), false);
         },
         {2.3f, 0, 0},
         {2.7f, 0, 0}},
        {"rotation turns a long thin box",
         false,
         [](SceneObject& g)
         {
             // After a quarter turn the long side lies along z, with a reach of 2 + 0.5 = 2.5,
             // while x reaches only 0.05 + 0.5. Unturned, both answers would be the other way
             // round.
             g.GetComponent<BoxVolume>()->SetSize({4, 1, 0.1f});
             g.GetTransform().SetEulerAngles({0, 90, 0});
         },
         {0, 0, 1.5f},
         {1.5f, 0, 0}},
        {"the largest scale axis scales a sphere",
         true,
         [](SceneObject& g) {
             // The radius becomes 0.5 · 3 = 1.5, which with the player's half size reaches 2.0,
             // between 1.8 and 2.2.
             g.GetTransform().SetLocalScale({1, 3, 1});
         },
         {0, 1.8f, 0},
         {0, 2.2f, 0}},
        {"size changed at run time",
         false,
         [](SceneObject& g) {
             // Half of 6 plus the player's 0.5 reaches 3.5, between 3.2 and 3.8.
             g.GetComponent<BoxVolume>()->SetSize({1, 1, 6});
         },
         {0, 0, 3.2f},
         {0, 0, 3.8f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneObject& gate =
            c.sphere ? Sphere("gate", {0, 0, 0}, 0.5f, true) : Box("gate", {0, 0, 0}, Vector3::One(), true);
        // The player waits far away during the first step, so physics already knows the gate in
        // its old shape when setUp changes it. The change has to reach an existing volume, not
        // just a new one.
        SceneObject& player = Box("player", {50, 0, 0}, Vector3::One(), true);
        AddBody(player, true);
        Step();
        c.setUp(gate);
        player.GetTransform().SetPosition(c.touching);
        Step();
        // A pair counts once, although both of its sides hear events.
        EXPECT_EQ(physics.TouchingPairCount(), 1u);
        player.GetTransform().SetPosition(c.apart);
        Step();
        EXPECT_EQ(physics.TouchingPairCount(), 0u);
        // Starting from the root also removes the parent that the scale row puts above the gate; a
        // gate without a parent is its own root.
        World().DestroyImmediate(gate.GetTransform().Root().Object());
        World().DestroyImmediate(player);
    }
}

TEST_F(PhysicsTest, AStillVolumeMovedByItsTransformLeavesAWaitingPlayer)
{
    SceneObject& player = Box("player", {0, 0, 0}, Vector3::One(), true);
    AddBody(player, true);
    SceneObject& gate = Box("gate", {0.5f, 0, 0}, Vector3::One(), true);
    Step(2);
    // The gate has no RigidBody and the player never moves, so each change of contact must come
    // from the gate's transform alone. At 5 they are apart; at -0.5 they overlap again.
    gate.GetTransform().SetPosition({5, 0, 0});
    Step();
    gate.GetTransform().SetPosition({-0.5f, 0, 0});
    Step();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"1 player enter gate", "1 gate enter player", "2 player stay gate",
                                        "2 gate stay player", "3 player exit gate", "3 gate exit player",
                                        "4 player enter gate", "4 gate enter player"}));
}

TEST_F(PhysicsTest, OnlyEnabledComponentsOfActiveObjectsHearContacts)
{
    SceneObject& player = Box("player", {0, 0, 0}, Vector3::One(), true);
    AddBody(player, true);
    SceneObject& gate = Box("gate", {0.5f, 0, 0}, Vector3::One(), true);
    // Only the listener is switched off. The gate's volume still touches, so the player's line
    // must come while the gate's is missing.
    gate.GetComponent<ContactLog>()->SetEnabled(false);
    Step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"1 player enter gate"}));
}

// ---- Handlers that change the scene while contacts are delivered -------------------------------------

TEST_F(PhysicsTest, HandlersThatChangeTheSceneDuringDeliveryAreSafe)
{
    enum class Action
    {
        DestroyOtherNow,
        DestroyOtherAtFrameEnd,
        DestroySelfNow,
        DeactivateOther,
        SwitchOffOwnVolume,
        SpawnAnotherGateHere
    };
    struct Case
    {
        const char* name;
        Action action;
    };
    const Case cases[] = {
        {"destroys the other object at once", Action::DestroyOtherNow},
        {"destroys the other object at the frame's end", Action::DestroyOtherAtFrameEnd},
        {"destroys its own object at once", Action::DestroySelfNow},
        {"deactivates the other object", Action::DeactivateOther},
        {"switches its own volume off", Action::SwitchOffOwnVolume},
        {"spawns a gate where it stands", Action::SpawnAnotherGateHere},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        // Three gates entered in the same step, so handlers act in the middle of one delivery.
        SceneObject& player = Box("player", {0, 0, 0}, Vector3::One(), true);
        AddBody(player, true);
        // Holds every object a row makes, spawned ones included, so the cleanup can find the
        // survivors whatever the handler did.
        std::vector<Ref<SceneObject>> made{player};
        for (int i = 0; i < 3; ++i)
            made.emplace_back(
                Box("gate" + std::to_string(i), {0.2f * static_cast<float>(i), 0, 0}, Vector3::One(), true));
        int spawned = 0;
        auto* log = player.GetComponent<ContactLog>();
        // The handler keeps its own copy of the action but refers to player, made and spawned,
        // which live until the end of this row, after the last tick.
        log->onEnter = [&, action = c.action](Volume& other)
        {
            SceneObject& o = other.Object();
            switch (action)
            {
            case Action::DestroyOtherNow:
                World().DestroyImmediate(o);
                break;
            case Action::DestroyOtherAtFrameEnd:
                World().Destroy(o);
                break;
            case Action::DestroySelfNow:
                World().DestroyImmediate(player);
                break;
            case Action::DeactivateOther:
                o.SetActive(false);
                break;
            case Action::SwitchOffOwnVolume:
                player.GetComponent<Volume>()->SetEnabled(false);
                break;
            case Action::SpawnAnotherGateHere:
                // Spawned gates stand in the player and are entered in turn, which calls this
                // handler again. The limit ends that chain after three; the counter is raised
                // first, so the names run from spawn1 to spawn3.
                if (spawned++ < 3)
                    made.emplace_back(
                        Box("spawn" + std::to_string(spawned), {0, 0, 0}, Vector3::One(), true));
                break;
            }
        };
        // Six frames leave time for what the handlers cause later: exits, destruction at the end
        // of the frame and enters of spawned gates.
        for (int i = 0; i < 6; ++i)
        {
            ++journal.step;
            engine.Tick(Time::kFixedStep);
        }
        ExpectBalanced(journal);
        // ContactLog writes its line before it calls onEnter, so the enter is on record even if
        // the handler then destroys either object.
        EXPECT_GE(journal.Count(" player enter gate0"), 1);
        for (auto& r : made)
            if (r)
                World().DestroyImmediate(*r);
        engine.Tick(Time::kFixedStep);
        // Once every object is gone and a frame has run, a count above zero would mean physics
        // still holds a volume or a pair that a handler left behind.
        EXPECT_EQ(physics.VolumeCount(), 0u);
        EXPECT_EQ(physics.TouchingPairCount(), 0u);
    }
}
} // namespace
