// Where the distance fade and the occlusion measure from: the world position of the object that carries
// the component (under moved, turned and scaled parents), the main camera's world position and no other
// camera's, and an object with exactly two materials.
#include "tests/scenehelpers/SceneHelperWorld.h"

#include "platform/math/Quaternion.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Color;
using platform::Vector3;
using scenehelpers_test::SceneHelperWorld;

namespace
{
platform::MeshRenderer& RendererOf(SceneHelperWorld& world, const std::string& name)
{
    return *world.Find(name).GetComponent<platform::MeshRenderer>();
}

// A holder at (40, 0, 0), turned a quarter about y and scaled by 2: its child at local (0, 0, 5) sits at
// world (50, 0, 0), ten units from where its local position would put it.
const char* kHolder = R"({"id": "h", "name": "Holder", "position": [40, 0, 0], "scale": [2, 2, 2]})";

void TurnHolder(SceneHelperWorld& world)
{
    world.Find("Holder").GetTransform().SetLocalRotation(platform::Quaternion::Euler(0, 90, 0));
}

TEST(FadeGeometry, TheFadeMeasuresFromTheFadedObjectsWorldPlaceUnderATurnedScaledParent)
{
    SceneHelperWorld world;
    platform::Transform& camera = world.AddMainCamera({50, 0, 5});
    world.Build(std::string(kHolder) + R"(, {"id": "f", "name": "Faded", "parent": "h", "position": [0, 0, 5],
        "components": [{"type": "MeshRenderer", "materials": [{"name": "m", "color": [1, 1, 1, 1],
          "transparent": true}]}, {"type": "DistanseFader"}]})");
    TurnHolder(world);
    ASSERT_TRUE(scenehelpers_test::Near(world.Find("Faded").GetTransform().Position(), {50, 0, 0}));
    world.Tick();
    EXPECT_NEAR(RendererOf(world, "Faded").material()->GetColor().a, 0.5f, 1e-4f) << "5 units away";

    // The parent moves: the faded object goes with it, and the camera with it keeps the same distance.
    world.Find("Holder").GetTransform().SetPosition({40, 0, 20});
    camera.SetPosition({50, 0, 24});
    world.Tick();
    EXPECT_NEAR(RendererOf(world, "Faded").material()->GetColor().a, 1.0f - 2.5f / 4.0f, 1e-4f);
}

TEST(FadeGeometry, OnlyTheMainCameraCounts)
{
    SceneHelperWorld world;
    world.AddMainCamera({0, 0, -5});
    platform::SceneObject& other = world.World().CreateObject("Other Camera");
    other.AddComponent<platform::Camera>();
    other.GetTransform().SetPosition({0, 0, 1});
    world.Build(R"({"id": "f", "name": "Faded", "components": [{"type": "MeshRenderer", "materials": [
        {"name": "m", "color": [1, 1, 1, 1], "transparent": true}]}, {"type": "DistanseFader"}]})");
    world.Tick();
    EXPECT_NEAR(RendererOf(world, "Faded").material()->GetColor().a, 0.5f, 1e-5f);
}

TEST(FadeGeometry, TwoMaterialsBothFadeAndOnlyTheFirstGetsItsColourBack)
{
    SceneHelperWorld world;
    platform::Transform& camera = world.AddMainCamera({0, 4, 0});
    world.Build(R"({"id": "f", "name": "Faded", "components": [{"type": "MeshRenderer", "materials": [
        {"name": "body", "color": [0.9, 0.5, 0.1, 0.8], "transparent": true},
        {"name": "trim", "color": [0, 0.25, 1, 0.3], "transparent": true}]}, {"type": "DistanseFader"}]})");
    world.Tick();
    std::vector<platform::Material*> materials = RendererOf(world, "Faded").materials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->GetColor(), Color(0.9f, 0.5f, 0.1f, 0.375f));
    EXPECT_EQ(materials[1]->GetColor(), Color(0, 0.25f, 1, 0.375f)) << "the second keeps its own colour";

    camera.SetPosition({0, 10, 0});
    world.Tick();
    EXPECT_EQ(materials[0]->GetColor(), Color(0.9f, 0.5f, 0.1f, 0.8f)) << "the colour recorded at start";
    EXPECT_EQ(materials[1]->GetColor(), Color(0, 0.25f, 1, 0.375f)) << "the last alpha it was given";
}

// The occluder sits under the turned, scaled holder at world (50, 0, 0); the mesh it switches is another
// object, at the origin. Each case moves the camera, frame by frame, and says whether the mesh is on.
struct OcclusionPlaceCase
{
    const char* name;
    Vector3 start;
    std::vector<Vector3> cameraAt;
    std::vector<bool> shown;
    bool shownAtStart;
};

TEST(FadeGeometry, TheOcclusionMeasuresFromItsOwnObjectNotFromTheMeshItSwitches)
{
    const OcclusionPlaceCase cases[] = {
        {"far from the occluder at start hides, near it shows",
         {50, 0, 30},
         {{50, 0, 25}, {50, 0, 19}},
         {false, true},
         false},
        {"near the mesh but far from the occluder stays hidden",
         {50, 0, 30},
         {{0, 0, -3}, {1, 0, 0}},
         {false, false},
         false},
        {"near the occluder at start, far from the mesh, never hides",
         {50, 0, 10},
         {{50, 0, 15}},
         {true},
         true},
        {"where the occluder's local place would be is not near it",
         {50, 0, 30},
         {{0, 0, 5}, {0, 0, 14}},
         {false, false},
         false},
    };
    for (const OcclusionPlaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneHelperWorld world;
        platform::Transform& camera = world.AddMainCamera(c.start);
        world.Build(std::string(kHolder) +
                    R"(, {"id": "m", "name": "Mesh", "components": [{"type": "MeshRenderer"}]},
            {"id": "o", "name": "Occluder", "parent": "h", "position": [0, 0, 5],
             "components": [{"type": "DynamicOclusion", "oludeDistanse": 20, "meshRender": "#m"}]})");
        TurnHolder(world);
        platform::MeshRenderer& mesh = RendererOf(world, "Mesh");
        world.Tick();
        EXPECT_EQ(mesh.Enabled(), c.shownAtStart) << "at start";
        for (size_t i = 0; i < c.cameraAt.size(); ++i)
        {
            camera.SetPosition(c.cameraAt[i]);
            world.Tick();
            EXPECT_EQ(mesh.Enabled(), c.shown[i]) << "frame " << i;
        }
    }
}

TEST(FadeGeometry, AMovingParentBringsTheOccluderToTheCamera)
{
    SceneHelperWorld world;
    world.AddMainCamera({0, 0, 0});
    world.Build(std::string(kHolder) +
                R"(, {"id": "m", "name": "Mesh", "components": [{"type": "MeshRenderer"}]},
        {"id": "o", "name": "Occluder", "parent": "h", "position": [0, 0, 5],
         "components": [{"type": "DynamicOclusion", "oludeDistanse": 20, "meshRender": "#m"}]})");
    TurnHolder(world);
    platform::MeshRenderer& mesh = RendererOf(world, "Mesh");
    world.Tick();
    EXPECT_FALSE(mesh.Enabled()) << "50 units away, though the mesh sits at the camera";
    world.Find("Holder").GetTransform().SetPosition({0, 0, 0}); // the occluder now at (10, 0, 0)
    world.Tick();
    EXPECT_TRUE(mesh.Enabled());
}
} // namespace
