// Distance fade and occlusion over real frames: alpha by camera distance, several materials, shared
// materials left alone, and meshes that show once the camera comes near.
#include "tests/scenehelpers/SceneHelperWorld.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Color;
using platform::Vector3;
using scenehelpers_test::SceneHelperWorld;

namespace
{
// Must match the first material in FadedObject. Its alpha of 0.8 differs from the 0.75 the fade
// would give at 10 units, so the recorded colour and the fade can be told apart.
const Color kStart{0.9f, 0.5f, 0.1f, 0.8f};

// A faded object at the origin with one material, or three of different colours.
std::string FadedObject(bool threeMaterials)
{
    std::string materials = R"({"name": "first", "color": [0.9, 0.5, 0.1, 0.8], "transparent": true})";
    if (threeMaterials)
        materials += R"(, {"name": "second", "color": [0, 1, 0, 1], "transparent": true},
                        {"name": "third", "color": [0, 0, 1, 0.3], "transparent": true})";
    // Returns a bare object without the enclosing list, so a caller can append further objects
    // after a comma.
    return R"({"id": "f", "name": "Faded", "components": [{"type": "MeshRenderer", "materials": [)" +
           materials + R"(]}, {"type": "DistanseFader"}]})";
}

// Dereferences the component without a check, so the named object must have a MeshRenderer.
platform::MeshRenderer& RendererOf(SceneHelperWorld& world, const std::string& name)
{
    return *world.Find(name).GetComponent<platform::MeshRenderer>();
}

// Used for meshes and for labels alike, since both fade by the same distances.
struct FadeCase
{
    float distance;
    float alpha;
};

TEST(DistanseFader, AlphaFollowsTheCameraDistance)
{
    // Below 10 units alpha is 1 - 2.5 / distance, held at 0 from below. At 4 units that is 1 -
    // 0.625 = 0.375; at 2 it would be -0.25 and becomes 0; distance 0 must give 0 as well. From
    // exactly 10 units on, the start colour returns: 9.999 gives about 0.75, while 10 gives 0.8.
    const FadeCase cases[] = {
        {4.0f, 0.375f},
        {2.0f, 0.0f},
        {2.5f, 0.0f},
        {0.0f, 0.0f},
        {5.0f, 0.5f},
        {9.0f, 1.0f - 2.5f / 9.0f},
        {9.999f, 1.0f - 2.5f / 9.999f},
        {10.0f, kStart.a},
        {12.0f, kStart.a},
        {500.0f, kStart.a}, // beyond: the colour recorded at start
    };
    SceneHelperWorld world;
    platform::Transform& camera = world.AddMainCamera({0, 0, -50});
    world.Build(FadedObject(false));
    // The first frame runs 50 units away, so the start colour is still unfaded when the loop
    // begins.
    world.Tick();
    for (const FadeCase& c : cases)
    {
        camera.SetPosition({0, 0, -c.distance});
        world.Tick();
        Color seen = RendererOf(world, "Faded").material()->GetColor();
        EXPECT_NEAR(seen.a, c.alpha, 1e-5f) << "at " << c.distance << " units";
        // The other channels are compared exactly, since the fade may change nothing but alpha.
        EXPECT_EQ(seen.r, kStart.r);
        EXPECT_EQ(seen.g, kStart.g);
        EXPECT_EQ(seen.b, kStart.b);
    }
}

TEST(DistanseFader, TheDistanceIsMeasuredInTheWorldWhereverTheParentsAre)
{
    // Both sit under parents far from the origin: only their world positions are 4 units apart.
    SceneHelperWorld world;
    platform::Transform& camera = world.AddMainCamera({100, 0, -4});
    platform::SceneObject& rig = world.World().CreateObject("Rig");
    rig.GetTransform().SetPosition({60, 30, 0});
    // The second argument keeps the camera's world position at (100, 0, -4) even though the parent
    // sits at (60, 30, 0). Without that the distance would not be 4.
    camera.SetParent(&rig.GetTransform(), true);
    // The parent's scale counts too: 7 + 3 * -2.3333333 is about 0, which puts the object at (100,
    // 0, 0). The rounded third is why the check below allows 1e-4.
    world.Build(R"({"id": "p", "name": "Holder", "position": [100, 0, 7], "scale": [3, 3, 3]},
                   {"id": "f", "name": "Faded", "parent": "p", "position": [0, 0, -2.3333333],
                    "components": [{"type": "MeshRenderer", "materials": [{"name": "first",
                      "color": [0.9, 0.5, 0.1, 0.8], "transparent": true}]}, {"type": "DistanseFader"}]})");
    world.Tick();
    EXPECT_NEAR(RendererOf(world, "Faded").material()->GetColor().a, 0.375f, 1e-4f);

    // Moving a parent moves what is measured.
    rig.GetTransform().SetPosition({60, 30, -20});
    world.Tick();
    // The rig carried the camera from z -4 to -24. At 24 units the exact start colour is back.
    EXPECT_EQ(RendererOf(world, "Faded").material()->GetColor(), kStart) << "24 units away now";
}

TEST(DistanseFader, JumpsFromTheRecordedColourToTheFadeInOneFrame)
{
    SceneHelperWorld world;
    platform::Transform& camera = world.AddMainCamera({0, 3, 11}); // 11 units away, diagonally
    // The camera's distance is the square root of 9 + 121, about 11.4, and so past the limit of
    // 10.
    world.Build(FadedObject(false));
    world.Tick();
    EXPECT_EQ(RendererOf(world, "Faded").material()->GetColor(), kStart);
    camera.SetPosition({0, 9, 0});
    world.Tick();
    // At 9 units alpha is 1 - 2.5 / 9, about 0.722. It is reached after a single frame, so there
    // is no gradual blend over time.
    EXPECT_NEAR(RendererOf(world, "Faded").material()->GetColor().a, 0.722f, 1e-3f);
}

TEST(DistanseFader, EveryMaterialFadesButOnlyTheFirstGetsItsColourBack)
{
    SceneHelperWorld world;
    platform::Transform& camera = world.AddMainCamera({5, 0, 0});
    world.Build(FadedObject(true));
    world.Tick();
    std::vector<platform::Material*> materials = RendererOf(world, "Faded").materials();
    ASSERT_EQ(materials.size(), 3u);
    // At 5 units alpha is 0.5 for all three, although they began at 0.8, 1 and 0.3. The fade sets
    // alpha and does not scale the old one.
    EXPECT_EQ(materials[0]->GetColor(), Color(0.9f, 0.5f, 0.1f, 0.5f));
    EXPECT_EQ(materials[1]->GetColor(), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(materials[2]->GetColor(), Color(0, 0, 1, 0.5f));

    camera.SetPosition({20, 0, 0});
    world.Tick();
    materials = RendererOf(world, "Faded").materials();
    // At 20 units only the first material returns to its start alpha of 0.8.
    EXPECT_EQ(materials[0]->GetColor(), kStart);
    EXPECT_EQ(materials[1]->GetColor(), Color(0, 1, 0, 0.5f)) << "further materials keep their last alpha";
    EXPECT_EQ(materials[2]->GetColor(), Color(0, 0, 1, 0.5f));
}

TEST(DistanseFader, OtherRenderersOfASharedMaterialAreNotTouched)
{
    SceneHelperWorld world;
    world.AddMainCamera({0, 0, -3});
    world.Build(
        R"({"id": "f", "name": "Faded", "components": [{"type": "MeshRenderer", "materials": ["$Glass"]},
                    {"type": "DistanseFader"}]},
                   {"id": "o", "name": "Other", "position": [100, 0, 0],
                    "components": [{"type": "MeshRenderer", "materials": ["$Glass"]}]})");
    world.Tick(3);
    // At 3 units alpha is about 0.167, so the fade did run, and the unchanged colours below are
    // not just the result of nothing happening.
    EXPECT_NEAR(RendererOf(world, "Faded").material()->GetColor().a, 1.0f - 2.5f / 3.0f, 1e-5f);
    const Color glass{0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(RendererOf(world, "Other").sharedMaterial()->GetColor(), glass);
    // Even the faded renderer's shared material keeps its colour: the fade works on the renderer's
    // own material, the one material() returns.
    EXPECT_EQ(RendererOf(world, "Faded").sharedMaterial()->GetColor(), glass);
}

TEST(DistanseFader, DoesNothingWithoutAMainCameraOrARenderer)
{
    SceneHelperWorld world;
    // No main camera is added, and the second object has neither a renderer nor a label, so both
    // gaps must get through three frames.
    world.Build(FadedObject(false) +
                R"(, {"id": "bare", "name": "Bare", "components": [{"type": "DistanseFader"}]})");
    world.Tick(3);
    EXPECT_EQ(RendererOf(world, "Faded").material()->GetColor(), kStart);
}

TEST(DistanseFader, ASignWithoutARendererFadesItsWorldLabel)
{
    SceneHelperWorld world;
    platform::Transform& camera = world.AddMainCamera({0, 0, -20});
    world.Build(R"({"id": "s", "name": "Sign", "components": [
                    {"type": "TextLabel", "text": "6+ TNT", "color": [1, 0.9, 0.3, 0.9], "worldSpace": true},
                    {"type": "DistanseFader"}]})");
    // Runs at 20 units first, so the label's start colour is seen before any fade.
    world.Tick();
    auto* sign = world.Find("Sign").GetComponent<platform::TextLabel>();
    const Color start{1, 0.9f, 0.3f, 0.9f};
    EXPECT_EQ(sign->GetColor(), start);
    // The same rule as for meshes, with the label's own alpha of 0.9 coming back at 15 units.
    const FadeCase cases[] = {{5.0f, 0.5f}, {2.0f, 0.0f}, {9.0f, 1.0f - 2.5f / 9.0f}, {15.0f, start.a}};
    for (const FadeCase& c : cases)
    {
        camera.SetPosition({0, 0, -c.distance});
        world.Tick();
        EXPECT_NEAR(sign->GetColor().a, c.alpha, 1e-5f) << "at " << c.distance << " units";
        EXPECT_EQ(sign->GetColor().r, start.r);
        EXPECT_EQ(sign->GetColor().b, start.b);
    }
}

// ---- DynamicOclusion ----

struct OcclusionCase
{
    const char* name;
    // Spelled like the component's JSON key, which the test text has to use as it stands.
    float oludeDistanse;
    float startDistance;
    std::vector<float> distances; // the camera's distance in each following frame
    std::vector<bool> shown;      // the mesh's switch after each of those frames
    // Expected after the first frame, with the camera at startDistance.
    bool shownAtStart;
};

TEST(DynamicOclusion, HidesFarMeshesAtStartAndShowsThemForGoodOnceNear)
{
    // Both comparisons are strict. A mesh is hidden at start only when the camera is farther than
    // the limit, so 20 against 20 stays shown. A hidden one appears only when the camera is
    // nearer, so 20 does not show it but 19.9 does, and moving away to 40 does not hide it again.
    // With a limit of 0 no distance is nearer, not even 0.
    const OcclusionCase cases[] = {
        {"hidden at start, shown when near",
         20.0f,
         30.0f,
         {25, 20, 19.9f, 40},
         {false, false, true, true},
         false},
        {"within the distance at start never hides", 20.0f, 10.0f, {30, 50}, {true, true}, true},
        {"exactly at the distance at start stays shown", 20.0f, 20.0f, {20, 30}, {true, true}, true},
        {"zero distance hides and never shows", 0.0f, 5.0f, {1, 0.001f, 0}, {false, false, false}, false},
    };
    for (const OcclusionCase& c : cases)
    {
        // A new world for each row, because showing a mesh is permanent and would carry over into
        // the next one.
        SceneHelperWorld world;
        platform::Transform& camera = world.AddMainCamera({c.startDistance, 0, 0});
        world.Build(R"({"id": "m", "name": "Mesh", "components": [{"type": "MeshRenderer"}]},
                       {"id": "o", "name": "Occluder", "components": [{"type": "DynamicOclusion", "oludeDistanse": )" +
                    std::to_string(c.oludeDistanse) + R"(, "meshRender": "#m"}]})");
        platform::MeshRenderer& mesh = RendererOf(world, "Mesh");
        // The start decision falls in this frame, so it has to run before the camera moves.
        world.Tick();
        EXPECT_EQ(mesh.Enabled(), c.shownAtStart) << c.name;
        for (size_t i = 0; i < c.distances.size(); ++i)
        {
            // The camera now moves along y after starting on x, so the result depends on the
            // distance and not on one axis.
            camera.SetPosition({0, c.distances[i], 0});
            world.Tick();
            EXPECT_EQ(mesh.Enabled(), c.shown[i]) << c.name << ", frame " << i;
        }
    }
}

TEST(DynamicOclusion, WithoutAMainCameraOrAMeshNothingChanges)
{
    SceneHelperWorld world;
    // Without a camera there is no distance to judge, so the mesh stays on. The second component
    // has a distance but no mesh to switch.
    world.Build(R"({"id": "m", "name": "Mesh", "components": [{"type": "MeshRenderer"}]},
                   {"id": "o", "name": "Occluder", "components": [{"type": "DynamicOclusion", "meshRender": "#m"}]},
                   {"id": "e", "name": "Empty", "components": [{"type": "DynamicOclusion", "oludeDistanse": 5}]})");
    world.Tick(3);
    EXPECT_TRUE(RendererOf(world, "Mesh").Enabled());
}
} // namespace
