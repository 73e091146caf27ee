// The runner kit over real frames and physics steps: drags turned into a sideways speed, move requests on
// rigid bodies, and the surface normal kept from collisions.
#include "tests/support/Near.h"
#include "tests/support/TempFolder.h"

#include "game/player/PhysicsMovement.h"
#include "game/player/RunnerController.h"
#include "game/player/RunnerKitTypes.h"
#include "game/player/SurfaceSlider.h"

#include "platform/object/TypeRegistry.h"
#include "platform/render/DebugLines.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace Tandrel::Runner;
using platform::Vector3;

namespace
{
// Default frame length for Tick. Tests that count physics steps pass Time::kFixedStep instead, so
// that each frame holds one step.
constexpr float kFrame = 1.0f / 60.0f;

using fusebolt_test::Near;

// Calls Move on its object's PhysicsMovement every physics step, as a runner's driver would.
class MoveDriver : public platform::Component
{
public:
    void FixedUpdate() override
    {
        // The movement is looked up on every step, so the order of the components in the scene
        // text does not matter, and an object without one is left alone.
        if (auto* movement = GetComponent<PhysicsMovement>())
            movement->Move(direction, speed);
    }
    // These names are the keys that the scene text uses, which is how each test case sets its own
    // direction and speed.
    template <class B> static void Reflect(B& t)
    {
        t.Field("direction", &MoveDriver::direction);
        t.Field("speed", &MoveDriver::speed);
    }
    Vector3 direction;
    float speed = 0.0f;
};

// Builds small worlds from JSON text and runs them through a real Runtime. A test calls Build
// once, queues input or lets the components act, advances with Tick and reads the components back
// through Find.
class RunnerKit : public ::testing::Test
{
protected:
    RunnerKit() : game(Config())
    {
        // Types are registered before any Build, since the scene text refers to components by type
        // name. The constructor runs once per test, so the registration in the global registry is
        // repeated each time.
        RegisterRunnerKitTypes();
        platform::TypeRegistry::Global().Register<MoveDriver>("MoveDriver");
    }

    platform::RuntimeConfig Config()
    {
        platform::RuntimeConfig config;
        config.contentRoot = data.Path() / "content";
        config.dataFolder = data.Path();
        return config;
    }

    // Takes a comma-separated list of objects without the enclosing array. Problems from parsing
    // and from reading are recorded as test failures but do not stop the build, so one run can
    // show them all.
    void Build(const std::string& objects)
    {
        std::vector<std::string> problems;
        platform::Json document =
            platform::ParseJsonText(R"({"objects": [)" + objects + "]}", "case.json", problems);
        for (const auto& p : problems)
            ADD_FAILURE() << p;
        platform::LoadResult result = platform::ReadObjects(game.GetWorld(), document, "case.json",
                                                            platform::BuildAs::Scene, game.content.Sources());
        for (const auto& p : result.problems)
            ADD_FAILURE() << p;
        game.GetWorld().FinishBuild(result.roots);
    }

    // The name must belong to an object that Build created: the expectation records a missing one
    // but does not end the function.
    platform::SceneObject& Find(const std::string& name)
    {
        platform::SceneObject* o = game.GetWorld().FindByName(name);
        EXPECT_NE(o, nullptr) << "no object named " << name;
        return *o;
    }

    void Tick(int frames = 1, float seconds = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            game.Tick(seconds);
    }

    // Must stay declared before game. Members are initialised in declaration order and Config
    // reads data.Path() while game is being constructed; destruction runs in reverse, so the
    // folder also outlives the runtime.
    fusebolt_test::TempFolder data;
    platform::Runtime game;
};

// ---- RunnerController ----

// What a finger does before a frame (nothing, or one pointer event at a screen x), and the speed after it.
struct DragStep
{
    // Empty means a frame without input, in which case screenX is not used.
    std::optional<platform::PointerEvent::Kind> event;
    float screenX;
    float speed;
};

TEST_F(RunnerKit, DragsBecomeASidewaysSpeedThatEachMoveTurnsRound)
{
    // sideSpeed is 10, so a move across a tenth of the width adds 1 before the sign is turned.
    // forwardSpeed has no part in the expected sideways speeds.
    Build(R"({"id": "cam", "name": "Camera", "components": [{"type": "Camera"}]},
             {"id": "r", "name": "Runner", "components": [
               {"type": "RunnerController", "mainCamera": "#cam", "sideSpeed": 10, "forwardSpeed": 3}]})");
    auto& runner = *Find("Runner").GetComponent<RunnerController>();
    using Kind = platform::PointerEvent::Kind;
    // The screen is 540 pixels wide: 54 pixels are a tenth of the viewport.
    const DragStep steps[] = {
        {std::nullopt, 0, 0.0f},  {Kind::Down, 270, 0.0f}, // began: remembered, no speed yet
        {Kind::Move, 324, -1.0f},                          // -(0 + 10 * 0.1)
        {Kind::Move, 432, -1.0f},                          // -(-1 + 10 * 0.2)
        {Kind::Move, 486, 0.0f},                           // -(-1 + 10 * 0.1)
        {Kind::Move, 432, 1.0f},                           // -(0 + 10 * -0.1)
        {std::nullopt, 0, 1.0f},                           // held still: kept
        {Kind::Up, 432, 0.0f},                             // ended: reset
        {std::nullopt, 0, 0.0f},  {Kind::Down, 100, 0.0f},
        {Kind::Move, 154, -1.0f}, {Kind::Cancel, 154, -1.0f}, // cancelled: nothing
        {std::nullopt, 0, -1.0f},                             // no touch at all: kept
    };
    int frame = 0;
    // The rows form one continuous gesture on one runner. Each speed builds on the one before and
    // each move is measured from the previous position, so rows cannot be reordered or removed on
    // their own.
    for (const DragStep& s : steps)
    {
        // At most one event is queued per frame, which keeps the frame number in the failure
        // message equal to the row's index in the table.
        if (s.event)
            game.input.Queue({*s.event, 0, {s.screenX, 480}});
        Tick();
        EXPECT_NEAR(runner.SidewaysSpeed(), s.speed, 1e-5f) << "frame " << frame;
        ++frame;
    }
}

TEST_F(RunnerKit, OnlyTheFirstTouchCountsAndNoCameraMeansNoSpeed)
{
    // Blind has the same sideSpeed but no mainCamera, so the missing camera is what separates it
    // from Runner under the same input.
    Build(R"({"id": "cam", "name": "Camera", "components": [{"type": "Camera"}]},
             {"id": "r", "name": "Runner", "components": [
               {"type": "RunnerController", "mainCamera": "#cam", "sideSpeed": 10}]},
             {"id": "blind", "name": "Blind", "components": [{"type": "RunnerController", "sideSpeed": 10}]})");
    auto& runner = *Find("Runner").GetComponent<RunnerController>();
    auto& blind = *Find("Blind").GetComponent<RunnerController>();
    using Kind = platform::PointerEvent::Kind;
    game.input.Queue({Kind::Down, 0, {270, 480}});
    Tick();
    game.input.Queue({Kind::Down, 1, {50, 480}});
    Tick();
    // A move of 450 of the 540 pixels: if this finger counted, the speed would be about -8.3, so
    // the zero below is a clear result.
    game.input.Queue({Kind::Move, 1, {500, 480}});
    Tick();
    EXPECT_EQ(runner.SidewaysSpeed(), 0.0f) << "a second finger is ignored";
    // The first finger moves 54 pixels from its own start at 270, giving -(0 + 10 * 0.1) = -1. The
    // second finger has therefore not replaced the remembered position.
    game.input.Queue({Kind::Move, 0, {324, 480}});
    Tick();
    EXPECT_NEAR(runner.SidewaysSpeed(), -1.0f, 1e-5f);
    EXPECT_EQ(blind.SidewaysSpeed(), 0.0f);
}

// ---- PhysicsMovement ----

struct MoveCase
{
    const char* name;
    // Written into the scene as useNormalizedMovementVector.
    bool normalized;
    Vector3 direction;
    float speed;
    Vector3 perStep; // expected travel per physics step
};

TEST_F(RunnerKit, MoveRequestsCarryTheBodyByDirectionSpeedAndStepTime)
{
    const float dt = platform::Time::kFixedStep;
    // (3, 0, 4) has length 5, so at speed 2 the raw vector travels 10 units a second and the
    // normalised one 2. (30, 0, 40) must match the shorter vector once normalised, and a zero
    // vector must give no movement even though it has no direction.
    const MoveCase cases[] = {
        {"zero direction stays", false, {0, 0, 0}, 5.0f, {0, 0, 0}},
        {"raw direction keeps its length", false, {3, 0, 4}, 2.0f, Vector3(3, 0, 4) * (2.0f * dt)},
        {"normalised direction, no surface yet", true, {3, 0, 4}, 2.0f, Vector3(0.6f, 0, 0.8f) * (2.0f * dt)},
        {"normalised whatever its length", true, {30, 0, 40}, 2.0f, Vector3(0.6f, 0, 0.8f) * (2.0f * dt)},
        {"normalised zero stays", true, {0, 0, 0}, 2.0f, {0, 0, 0}},
    };
    // All cases share one world, set 100 units apart along z. The longest expected journey is 5
    // units, so the boxes cannot meet.
    std::string objects;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const MoveCase& c = cases[i];
        // The separating comma goes before every object except the first, because JSON allows no
        // trailing comma.
        objects += std::string(i ? "," : "") + R"({"id": "m)" + std::to_string(i) + R"(", "name": "Mover)" +
                   std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(i * 100) +
                   R"(], "components": [{"type": "BoxVolume"}, {"type": "RigidBody", "isKinematic": true},
                     {"type": "SurfaceSlider"}, {"type": "PhysicsMovement", "useNormalizedMovementVector": )" +
                   (c.normalized ? "true" : "false") + R"(}, {"type": "MoveDriver", "direction": [)" +
                   std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) + "," +
                   std::to_string(c.direction.z) + R"(], "speed": )" + std::to_string(c.speed) + "}]}";
    }
    Build(objects);
    // 1/50 s frames: one physics step each.
    Tick(25, dt);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const MoveCase& c = cases[i];
        // Repeats the spacing used when the objects were built; the two must change together.
        Vector3 start{0, 0, static_cast<float>(i * 100)};
        // A request made in FixedUpdate is carried out by the step that follows it.
        Vector3 travelled = Find("Mover" + std::to_string(i)).GetTransform().Position() - start;
        // Twenty-five steps are half a second: (3, 0, 4) at speed 2 should travel (3, 0, 4) raw
        // and (0.6, 0, 0.8) normalised. The tolerance leaves room for rounding summed over the
        // steps.
        EXPECT_TRUE(Near(travelled, c.perStep * 25.0f, 1e-3f)) << c.name;
    }
}

TEST_F(RunnerKit, MoveDoesNothingWithoutItsPartners)
{
    // Each object lacks one partner, NoSlider the SurfaceSlider and NoBody the RigidBody, while
    // both drivers still call Move on every step.
    Build(R"({"id": "a", "name": "NoSlider", "components": [{"type": "BoxVolume"},
               {"type": "RigidBody", "isKinematic": true}, {"type": "PhysicsMovement"},
               {"type": "MoveDriver", "direction": [1, 0, 0], "speed": 5}]},
             {"id": "b", "name": "NoBody", "position": [0, 0, 50], "components": [{"type": "SurfaceSlider"},
               {"type": "PhysicsMovement"}, {"type": "MoveDriver", "direction": [1, 0, 0], "speed": 5}]})");
    Tick(10, platform::Time::kFixedStep);
    // The zero tolerance demands an untouched position. A request that was carried out would have
    // covered 5 * 10 / 50 = 1 unit along x.
    EXPECT_TRUE(Near(Find("NoSlider").GetTransform().Position(), {0, 0, 0}, 0.0f));
    EXPECT_TRUE(Near(Find("NoBody").GetTransform().Position(), {0, 0, 50}, 0.0f));
}

// ---- SurfaceSlider ----

// A falling box with a slider above a floor box turned by `floorZ` degrees about z, at x.
std::string Landing(const std::string& id, float x, float floorZ)
{
    // The level floor is 1 thick and centred at height 0, so its top is at 0.5. The box starts
    // with its underside at 1.75 and falls 1.25 before it touches, which leaves frames in which no
    // surface is known.
    return R"({"id": "floor)" + id + R"(", "name": "Floor)" + id + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "rotation": [0, 0, )" + std::to_string(floorZ) +
           R"(], "components": [{"type": "BoxVolume", "size": [20, 1, 20]}]},
              {"id": "faller)" +
           id + R"(", "name": "Faller)" + id + R"(", "position": [)" + std::to_string(x) +
           R"(, 2, 0], "components": [{"type": "BoxVolume", "size": [0.5, 0.5, 0.5]}, {"type": "RigidBody"},
                {"type": "SurfaceSlider"}]})";
}

struct LandCase
{
    const char* name;
    float floorZ; // degrees
    Vector3 normal;
    Vector3 projectedRight; // Project((1, 0, 0))
};

TEST_F(RunnerKit, KeepsTheNormalOfTheSurfaceItLandsOnAndProjectsOntoIt)
{
    // Turning (0, 1, 0) by -36.87 degrees about z gives (0.6, 0.8, 0). Projecting removes the part
    // along the normal: (1, 0, 0) - 0.6 * (0.6, 0.8, 0) = (0.64, -0.48, 0).
    const LandCase cases[] = {
        {"flat", 0.0f, {0, 1, 0}, {1, 0, 0}},
        {"slope", -36.869898f, {0.6f, 0.8f, 0}, {0.64f, -0.48f, 0}},
    };
    std::string objects;
    // The pairs stand 100 apart along x and the floors are 20 wide, so each box can only land on
    // its own floor.
    for (size_t i = 0; i < std::size(cases); ++i)
        objects += std::string(i ? "," : "") +
                   Landing(std::to_string(i), 100.0f * static_cast<float>(i), cases[i].floorZ);
    Build(objects);
    // This has to run before the first Tick: once a box has landed, its normal is kept and the
    // empty state can no longer be seen.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        auto& slider = *Find("Faller" + std::to_string(i)).GetComponent<SurfaceSlider>();
        EXPECT_EQ(slider.Normal(), Vector3::Zero());
        EXPECT_EQ(slider.Project({1, 2, 3}), Vector3(1, 2, 3)) << "no surface yet: unchanged";
    }
    // One second of frames, for the boxes to fall and land.
    Tick(60);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const LandCase& c = cases[i];
        platform::SceneObject& faller = Find("Faller" + std::to_string(i));
        auto& slider = *faller.GetComponent<SurfaceSlider>();
        EXPECT_TRUE(Near(slider.Normal(), c.normal, 1e-3f)) << c.name;
        EXPECT_TRUE(Near(slider.Project({1, 0, 0}), c.projectedRight, 1e-3f)) << c.name;

        // Nothing clears it once the body has left the surface.
        auto& body = *faller.GetComponent<platform::RigidBody>();
        // Gravity is switched off and the body made kinematic before it is lifted, so it hangs 10
        // units up during the next frames. If it fell back, a new landing would hide whether the
        // old normal had been kept.
        body.SetUseGravity(false);
        body.SetIsKinematic(true);
        faller.GetTransform().SetPosition(faller.GetTransform().Position() + Vector3(0, 10, 0));
        Tick(10);
        EXPECT_TRUE(Near(slider.Normal(), c.normal, 1e-3f)) << c.name << " after leaving";
    }
}

TEST_F(RunnerKit, DrawsTheNormalAndTheProjectedForwardAsOverlayLines)
{
    Build(Landing("", 0.0f, -36.869898f));
    Tick(60);
    platform::DebugLines lines;
    // The service is installed only after the landing and for a single frame, so the list holds
    // that frame's lines and not those of the sixty before.
    game.GetWorld().SetService<platform::DebugLines>(&lines);
    Tick();
    // Taken out again because lines is a local variable, destroyed before the fixture's world.
    game.GetWorld().SetService<platform::DebugLines>(nullptr);
    platform::Transform& faller = Find("Faller").GetTransform();
    auto& slider = *Find("Faller").GetComponent<SurfaceSlider>();
    // The count is fatal because both entries are then read by index; the normal is drawn first
    // and the projected forward second.
    ASSERT_EQ(lines.Lines().size(), 2u);
    const platform::DebugLine& normal = lines.Lines()[0];
    const platform::DebugLine& forward = lines.Lines()[1];
    EXPECT_EQ(normal.color, platform::Color::White());
    EXPECT_TRUE(Near(normal.from, faller.Position()));
    // The normal is drawn three units long, whereas the forward line keeps the length of its
    // projection.
    EXPECT_TRUE(Near(normal.to, faller.Position() + slider.Normal() * 3.0f));
    EXPECT_EQ(forward.color, platform::Color::Red());
    EXPECT_TRUE(Near(forward.to, faller.Position() + slider.Project(faller.Forward())));
}
} // namespace
