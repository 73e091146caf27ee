// The orbit camera, the frame-time monitor and the required-component lookup over real frames.
#include "tests/scenehelpers/SceneHelperWorld.h"

#include "game/scene/DistanseFader.h"
#include "game/scene/FPSMonitor.h"
#include "game/scene/MovementCamera.h"
#include "game/scene/SceneObjectExtension.h"

#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using platform::Vector3;
using scenehelpers_test::Near;
using scenehelpers_test::SceneHelperWorld;

namespace
{
// ---- MovementCamera ----

// A camera 10 units out along +x, 2 up, looking at its target at the origin.
std::string Orbit(const std::string& speed, const std::string& target = R"("#t")")
{
    // Both arguments are pasted in as raw JSON, so the default target carries its own quotes
    // around the reference to id "t", while a caller who wants no target passes a bare null.
    return R"({"id": "t", "name": "Target"},
              {"id": "c", "name": "Orbiter", "position": [10, 2, 0], "rotation": [0, -90, 0],
               "components": [{"type": "MovementCamera", "target": )" +
           target + R"(, "speedMove": )" + speed + "}]}";
}

struct OrbitCase
{
    const char* speed;
    float seconds;
    Vector3 position;
};

TEST(MovementCamera, CirclesTheTargetsStartPositionAtTwentyDegreesASecond)
{
    // At speed 1 the camera turns 20 degrees a second, so 4.5 s gives 90 degrees, 9 s gives 180
    // and 18 s gives 360. Speed 0.5 needs 9 s for the same quarter turn.
    const OrbitCase cases[] = {
        {"1", 4.5f, {0, 2, -10}},                             // a quarter turn, positive about up
        {"1", 9.0f, {-10, 2, 0}},   {"1", 18.0f, {10, 2, 0}}, // a full circle
        {"-1", 4.5f, {0, 2, 10}},                             // the other way
        {"0.5", 9.0f, {0, 2, -10}}, {"0", 9.0f, {10, 2, 0}},  // stands still
    };
    for (const OrbitCase& c : cases)
    {
        // A new world for each case starts the orbit at (10, 2, 0) again, so no angle carries over
        // from the case before.
        SceneHelperWorld world;
        world.Build(Orbit(c.speed));
        platform::Transform& camera = world.Find("Orbiter").GetTransform();
        // Rounds to whole frames of 1/60 s, so 4.5 s becomes 270 frames. Plain truncation would
        // lose a frame if a product came out just under a whole number.
        world.Tick(static_cast<int>(std::lround(c.seconds * 60.0f)));
        // One frame at speed 1 moves the camera about 0.058 units along a circle of radius 10. The
        // 0.02 tolerance therefore absorbs rounding but still catches a single frame too many or
        // too few.
        EXPECT_TRUE(Near(camera.Position(), c.position, 0.02f))
            << "speed " << c.speed << " after " << c.seconds;
        // The centre is taken at the camera's own height of 2, so the expected view is level.
        // Looking down at the origin instead would tilt it by about 11 degrees and give a dot
        // product near 0.98, which fails.
        Vector3 towardsCentre = (Vector3(0, 2, 0) - camera.Position()).Normalized();
        EXPECT_GT(Vector3::Dot(camera.Forward(), towardsCentre), 0.9999f) << "keeps looking at the centre";
    }
}

TEST(MovementCamera, TheCentreIsFixedAtStartAndAPauseStopsTheOrbit)
{
    SceneHelperWorld world;
    world.Build(Orbit("1"));
    platform::Transform& camera = world.Find("Orbiter").GetTransform();
    // Start runs in this first frame, while the target is still in its original place. Moving the
    // target before this tick would change the centre that is captured.
    world.Tick();
    world.Find("Target").GetTransform().SetPosition({100, 0, 100});
    world.Tick(1079); // 18 s in all
    EXPECT_TRUE(Near(camera.Position(), {10, 2, 0}, 0.02f)) << "the circle did not follow the target";
    // If the orbit ignored the time scale, these 120 frames would carry it another 40 degrees.
    world.engine.GetTime().SetTimeScale(0.0f);
    world.Tick(120);
    EXPECT_TRUE(Near(camera.Position(), {10, 2, 0}, 0.02f));
}

TEST(MovementCamera, WithoutATargetItStandsStill)
{
    SceneHelperWorld world;
    world.Build(Orbit("1", "null"));
    world.Tick(300);
    // The zero tolerance demands an unchanged position, where an orbit at speed 1 would have
    // turned 100 degrees in 300 frames.
    EXPECT_TRUE(Near(world.Find("Orbiter").GetTransform().Position(), {10, 2, 0}, 0.0f));
}

// ---- FPSMonitor ----

TEST(FPSMonitor, ApproachesTheUnscaledFrameTimeAsAMovingAverage)
{
    struct Case
    {
        int frames;
        // Each frame closes a tenth of the remaining gap, so n frames cover 1 - 0.9^n of it: 0.1
        // after one frame, 0.19 after two.
        float shareOfTheWay; // of 1/60 s, from 0
    };
    const Case cases[] = {{1, 0.1f}, {10, 1.0f - std::pow(0.9f, 10.0f)}, {44, 1.0f - std::pow(0.9f, 44.0f)}};
    for (const Case& c : cases)
    {
        SceneHelperWorld world;
        world.Build(R"({"id": "m", "name": "Monitor", "components": [{"type": "FPSMonitor"}]})");
        world.engine.GetTime().SetTimeScale(0.0f); // unscaled time: a pause changes nothing
        auto& monitor = *world.Find("Monitor").GetComponent<Tandrel::Utils::FPSMonitor>();
        EXPECT_EQ(monitor.SmoothedDeltaTime(), 0.0f);
        world.Tick(c.frames);
        // Multiplying by 60 turns seconds into a share of the 1/60 s frame, so the tolerance
        // applies to that share.
        EXPECT_NEAR(monitor.SmoothedDeltaTime() * 60.0f, c.shareOfTheWay, 1e-4f) << c.frames << " frames";
    }
    // These two lines check only the arithmetic behind the chosen frame counts: 10 frames reach
    // about 65% and 44 are the first to pass 99%.
    EXPECT_NEAR(1.0f - std::pow(0.9f, 10.0f), 0.65f, 0.01f);
    EXPECT_GT(1.0f - std::pow(0.9f, 44.0f), 0.99f);
}

// ---- GetRequiredComponent ----

TEST(GetRequiredComponent, ReturnsThePresentComponentAndReportsAMissingOneEachCall)
{
    SceneHelperWorld world;
    world.Build(R"({"id": "a", "name": "WithFader", "components": [{"type": "DistanseFader"}]},
                   {"id": "b", "name": "Plain"})");
    platform::SceneObject& with = world.Find("WithFader");
    platform::SceneObject& plain = world.Find("Plain");

    // Capturing starts after the build, so the entries counted below come from the lookups alone.
    platform::LogCapture log;
    platform::Ref<Tandrel::DistanseFader> found =
        SceneObjectExtension::GetRequiredComponent<Tandrel::DistanseFader>(with);
    EXPECT_EQ(found.Get(), with.GetComponent<Tandrel::DistanseFader>());
    EXPECT_TRUE(log.Entries().empty());

    // The second pass shows that the error is repeated and not reported just once: the log holds
    // one entry, then two. The size is asserted because back() needs a non-empty list.
    for (int call = 1; call <= 2; ++call)
    {
        EXPECT_FALSE(SceneObjectExtension::GetRequiredComponent<Tandrel::DistanseFader>(plain));
        ASSERT_EQ(log.Entries().size(), static_cast<size_t>(call));
        const platform::LogEntry& entry = log.Entries().back();
        EXPECT_EQ(entry.level, platform::LogLevel::Error);
        EXPECT_EQ(entry.message, "Object type of Tandrel::DistanseFader is required but missing");
        EXPECT_EQ(entry.context, &plain);
        EXPECT_EQ(entry.contextName, "Plain");
    }
    EXPECT_EQ(plain.GetComponent<Tandrel::DistanseFader>(), nullptr) << "nothing is added";

    EXPECT_FALSE(SceneObjectExtension::GetRequiredComponent<MovementCamera>(plain));
    EXPECT_EQ(log.Entries().back().message, "Object type of MovementCamera is required but missing")
        << "a type without a namespace";
}

TEST(GetRequiredComponent, ADestroyedComponentIsMissing)
{
    SceneHelperWorld world;
    world.Build(R"({"id": "a", "name": "WithFader", "components": [{"type": "DistanseFader"}]})");
    platform::SceneObject& with = world.Find("WithFader");
    // The object itself stays alive and only its component goes, so the lookup has to treat a
    // component that once existed like one that was never added.
    world.World().DestroyImmediate(*with.GetComponent<Tandrel::DistanseFader>());
    platform::LogCapture log;
    EXPECT_FALSE(SceneObjectExtension::GetRequiredComponent<Tandrel::DistanseFader>(with));
    EXPECT_EQ(log.Count("Object type of Tandrel::DistanseFader is required but missing"), 1);
}
} // namespace
