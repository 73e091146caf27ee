// What the drawer reads from the scene, without any GL: which renderers show, where, in which order.
#include "tests/support/Harness.h"

#include "platform/camera/Camera.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/gles/SceneDrawList.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using platform::Color;
using platform::MeshDraw;
using platform::PrimitiveKind;
using platform::Vector3;

// Checks what a draw list gathers from a world: opaque and transparent meshes, particles and their
// groups, with the order and per-instance data of each. A test puts objects into the harness's
// world, ticks the game where time matters, calls Collect and then reads the list. The list is a
// snapshot, so a test that changes the scene collects again before it looks. Draws carry object
// ids only, which the fixture turns back into the names given when the objects were added.
class SceneDrawListTest : public ::testing::Test
{
protected:
    SceneDrawListTest() : game(std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content")
    {
        platform::SceneObject& o = game.World().CreateObject("Camera");
        o.SetTag(platform::Camera::kMainCameraTag);
        camera = &o.AddComponent<platform::Camera>();
    }

    // Gives each object a material of its own, so tests can change one without touching another.
    // The position is in world space even under a parent; a test that wants a local one sets it
    // afterwards.
    platform::MeshRenderer& Add(const std::string& name, Vector3 position, Color color,
                                bool transparent = false, PrimitiveKind kind = PrimitiveKind::Box,
                                platform::SceneObject* parent = nullptr)
    {
        platform::SceneObject& o =
            game.World().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o.GetTransform().SetPosition(position);
        m_Names[o.Id()] = name;
        auto& r = o.AddComponent<platform::MeshRenderer>();
        r.SetKind(kind);
        r.SetSharedMaterial(std::make_shared<platform::Material>(name, color, transparent));
        return r;
    }

    std::vector<std::string> Names(const std::vector<MeshDraw>& draws)
    {
        std::vector<std::string> names;
        // An object that did not come from Add has no entry and yields an empty name, so an
        // unexpected draw still shows up in the comparison.
        for (const MeshDraw& d : draws)
            names.push_back(m_Names[d.objectId]);
        return names;
    }

    void Collect() { list.Collect(game.World(), camera); }

    fusebolt_test::Harness game;
    platform::Camera* camera = nullptr;
    platform::SceneDrawList list;

private:
    std::map<std::uint64_t, std::string> m_Names;
};

// Reads the matrix column by column, with the translation in elements 12 to 14. The point counts
// as w = 1 and the bottom row is not used.
Vector3 Apply(const float (&m)[16], Vector3 p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void ExpectNear(Vector3 a, Vector3 b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(SceneDrawListTest, OnlyRenderersThatShowAreListed)
{
    Add("Shown", {0, 0, 5}, Color::Red());
    Add("Switched off", {0, 0, 5}, Color::Red()).SetEnabled(false);
    Add("Inactive", {0, 0, 5}, Color::Red()).Object().SetActive(false);
    platform::SceneObject& parent = game.World().CreateObject("Parent");
    // The child itself stays active; only its parent is switched off, so the state has to be
    // followed up the hierarchy.
    Add("Under an inactive parent", {0, 0, 5}, Color::Red(), false, PrimitiveKind::Box, &parent);
    parent.SetActive(false);
    // Fully clear glass is dropped while an alpha of 0.01 is kept, which pins the cut-off between
    // the two.
    Add("Invisible glass", {0, 0, 5}, Color(1, 1, 1, 0), true);
    Add("Faint glass", {0, 0, 5}, Color(1, 1, 1, 0.01f), true);
    Collect();
    EXPECT_EQ(Names(list.Opaque()), std::vector<std::string>{"Shown"});
    EXPECT_EQ(Names(list.Transparent()), std::vector<std::string>{"Faint glass"});
}

TEST_F(SceneDrawListTest, AChildsModelMatrixPlacesItWhereItsTransformSays)
{
    platform::SceneObject& parent = game.World().CreateObject("Parent");
    parent.GetTransform().SetPosition({1, 2, 3});
    parent.GetTransform().SetEulerAngles({10, 70, -20});
    // An uneven scale above a turned child skews the child's axes. A matrix put together from a
    // world position, rotation and scale alone could not match the points below.
    parent.GetTransform().SetLocalScale({2, 0.5f, 3});
    auto& child = Add("Child", {0, 0, 0}, Color::Red(), false, PrimitiveKind::Box, &parent);
    child.GetTransform().SetLocalPosition({0.5f, 1, -2});
    child.GetTransform().SetLocalEulerAngles({0, 30, 0});
    child.GetTransform().SetLocalScale({1, 2, 1});
    Collect();

    ASSERT_EQ(list.Opaque().size(), 1u);
    const platform::MeshInstanceData& instance = list.Opaque()[0].instance;
    const platform::Transform& t = child.GetTransform();
    // The origin tests the translation, and the other points test the axes alone and together.
    for (Vector3 local :
         {Vector3{0, 0, 0}, Vector3{0.5f, 0, 0}, Vector3{0, 0.5f, 0.5f}, Vector3{-0.5f, 0.5f, -0.5f}})
        ExpectNear(Apply(instance.model, local), t.TransformPoint(local), "a corner of the box");
}

TEST_F(SceneDrawListTest, NormalsStayPerpendicularToSquashedFaces)
{
    auto& box = Add("Squashed", {0, 0, 5}, Color::Red());
    box.GetTransform().SetEulerAngles({0, 0, 45});
    box.GetTransform().SetLocalScale({4, 1, 1});
    Collect();
    ASSERT_EQ(list.Opaque().size(), 1u);
    const float(&n)[9] = list.Opaque()[0].instance.normalMatrix;
    // A slanted surface of the mesh: its normal and a direction along it must stay at right angles once the
    // scale stretches the one and squashes the other.
    const Vector3 localNormal{1, 1, 0}, localAlong{1, -1, 0};
    // The normal matrix is also stored by columns. Its third column is left out because the local
    // normal has z = 0.
    const Vector3 normal{n[0] * localNormal.x + n[3] * localNormal.y,
                         n[1] * localNormal.x + n[4] * localNormal.y,
                         n[2] * localNormal.x + n[5] * localNormal.y};
    // The scale is applied by hand before the turn, giving (4, -1, 0). A correct normal points
    // along (1/4, 1, 0), and the dot product is 1 - 1 = 0. Scaling the normal like a position
    // would give (4, 1, 0) and a product of 15. The 45 degree turn affects both alike.
    const Vector3 along = box.GetTransform().TransformDirection(Vector3::Scale({4, 1, 1}, localAlong));
    EXPECT_NEAR(Vector3::Dot(normal, along), 0.0f, 1e-4f);
}

TEST_F(SceneDrawListTest, TransparentMeshesComeFarthestFirstAndOpaqueOnesByMesh)
{
    // From z = -10 the three panes lie 11, 19 and 15 deep in the order they are added, so neither
    // insertion order nor its reverse would pass.
    camera->GetTransform().SetPosition({0, 0, -10});
    Add("Near glass", {0, 0, 1}, Color(1, 1, 1, 0.5f), true);
    Add("Far glass", {0, 0, 9}, Color(1, 1, 1, 0.5f), true);
    Add("Middle glass", {3, 0, 5}, Color(1, 1, 1, 0.5f), true, PrimitiveKind::Sphere);
    Add("Far sphere", {0, 0, 9}, Color::Red(), false, PrimitiveKind::Sphere);
    Add("Near box", {0, 0, 1}, Color::Red());
    Add("Near sphere", {0, 0, 2}, Color::Red(), false, PrimitiveKind::Sphere);
    Add("Far box", {0, 0, 8}, Color::Red());
    Collect();
    EXPECT_EQ(Names(list.Transparent()),
              (std::vector<std::string>{"Far glass", "Middle glass", "Near glass"}));
    // The mesh kind outranks depth: the box at z = 8 comes before the sphere at z = 2. Within one
    // kind the nearest comes first.
    EXPECT_EQ(Names(list.Opaque()),
              (std::vector<std::string>{"Near box", "Far box", "Near sphere", "Far sphere"}));
}

TEST_F(SceneDrawListTest, ColoursFollowTheMaterialAndAMissingOneShows)
{
    // Three boxes at z = 5, 6 and 7: one mesh kind, nearest first, so the indices 0, 1 and 2 below
    // follow the order of adding.
    Add("Opaque", {0, 0, 5}, Color(0.2f, 0.4f, 0.6f, 0.3f));
    auto& bare = Add("Bare", {0, 0, 6}, Color::Red());
    // With no material at all the object must still be listed, in the colour reserved for that
    // case.
    bare.SetSharedMaterials({});
    auto& mirrored = Add("Mirrored", {0, 0, 7}, Color::Red());
    // One negative axis turns the mesh inside out and reverses the winding of its triangles, which
    // the drawer has to know when it culls faces.
    mirrored.GetTransform().SetLocalScale({-1, 1, 1});
    Collect();
    ASSERT_EQ(list.Opaque().size(), 3u);
    const MeshDraw& opaque = list.Opaque()[0];
    EXPECT_EQ(std::vector<float>(opaque.instance.color, opaque.instance.color + 4),
              (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f}))
        << "an opaque material's alpha is not drawn";
    const Color missing = platform::SceneDrawList::kMissingMaterialColor;
    EXPECT_EQ(std::vector<float>(list.Opaque()[1].instance.color, list.Opaque()[1].instance.color + 4),
              (std::vector<float>{missing.r, missing.g, missing.b, missing.a}));
    EXPECT_FALSE(list.Opaque()[0].mirrored);
    EXPECT_TRUE(list.Opaque()[2].mirrored);
}

TEST_F(SceneDrawListTest, LiveParticlesOfSwitchedOnEffectsAreListed)
{
    auto make = [&](const std::string& name) -> platform::ParticleEffect&
    {
        auto& effect = game.World().CreateObject(name).AddComponent<platform::ParticleEffect>();
        // No steady stream and one burst of four at time zero, so the particle count is exact.
        effect.SetRateOverTime(0);
        effect.SetBursts({{0.0f, 4}});
        effect.Play();
        return effect;
    };
    auto& shown = make("Shown");
    auto& off = make("Off");
    game.Tick(2);
    ASSERT_EQ(shown.ParticleCount(), 4);
    ASSERT_EQ(off.ParticleCount(), 4);
    // Switched off only after its particles are seen to exist, so the four listed below show that
    // the switch, not a lack of particles, keeps them out.
    off.SetEnabled(false);
    Collect();
    EXPECT_EQ(list.Particles().size(), 4u);
}

TEST_F(SceneDrawListTest, AlphaParticlesComeFarthestFirstAndAdditiveOnesOldestFirst)
{
    // Particles stream towards the camera, so the oldest are the nearest: alpha ones must be reordered.
    camera->GetTransform().SetPosition({0, 0, -10});
    for (const platform::ParticleBlend blend :
         {platform::ParticleBlend::Alpha, platform::ParticleBlend::Additive})
    {
        platform::SceneObject& o = game.World().CreateObject("Stream");
        // Half a turn about y points the stream down -z, towards the camera.
        o.GetTransform().SetEulerAngles({0, 180, 0});
        auto& effect = o.AddComponent<platform::ParticleEffect>();
        effect.SetShape(platform::ParticleShape::Cone, 0.0f, 0.0f);
        // Equal lowest and highest speeds keep a later particle from overtaking an earlier one, so
        // depth follows age.
        effect.SetStartSpeed(4.0f, 4.0f);
        effect.SetRateOverTime(20.0f);
        effect.SetBlend(blend);
        effect.Play();
    }
    // Half a second at 20 a second makes about ten particles, enough for the count check below.
    // The oldest has gone about 2 units and is still in front of the camera.
    game.Tick(30);
    Collect();
    ASSERT_EQ(list.ParticleGroups().size(), 2u);
    for (const platform::ParticleGroup& group : list.ParticleGroups())
    {
        ASSERT_GT(group.count, 5u);
        const bool alpha = group.blend == platform::ParticleBlend::Alpha;
        SCOPED_TRACE(alpha ? "alpha" : "additive");
        // Groups are ranges in one shared particle array, so indices start at the group's first.
        // The loop begins one later because each particle is compared with the one before it.
        for (size_t i = group.first + 1; i < group.first + group.count; ++i)
        {
            const float before = list.DepthOf(list.Particles()[i - 1].position);
            const float here = list.DepthOf(list.Particles()[i].position);
            if (alpha)
                EXPECT_GT(before, here) << "farthest first";
            else
                EXPECT_LT(before, here) << "oldest, and here nearest, first";
        }
    }
}

TEST_F(SceneDrawListTest, LooseDebrisIsDrawnSmallerThanItsBodyAndShrinksAway)
{
    auto& wall = Add("Wall", {0, 0, 6}, Color::Red());
    wall.Object().GetTransform().SetLocalScale({2, 2, 2});
    auto& breakable = wall.Object().AddComponent<platform::Breakable>();
    breakable.SetFragmentGrid(2, 1, 1);
    breakable.SetFragmentLifetime(2.0f);
    breakable.SetDebrisDrawScale(0.5f);
    breakable.Activate(false);
    Collect();
    // Two draws, one for each cell of the 2 x 1 x 1 grid; the whole wall is not drawn as well.
    ASSERT_EQ(list.Opaque().size(), 2u);
    // The length of the model matrix's first column is the drawn x scale, whatever way a tumbling
    // fragment has turned. It reads the latest collected list, which must not be empty.
    auto drawnWidth = [&]
    {
        return Vector3{list.Opaque()[0].instance.model[0], list.Opaque()[0].instance.model[1],
                       list.Opaque()[0].instance.model[2]}
            .Magnitude();
    };
    // Measured before the break, as the full size that the later widths are divided by.
    const float heldX = drawnWidth();

    breakable.Break({0, 0, 6}, 1.0f, 10.0f);
    ASSERT_EQ(breakable.LooseFragmentCount(), 2);
    game.Tick(1);
    Collect();
    ASSERT_EQ(list.Opaque().size(), 2u);
    EXPECT_NEAR(drawnWidth() / heldX, 0.5f, 0.02f) << "half the size once loose";

    game.Tick(90); // one and a half seconds: half way through the shrinking
    Collect();
    ASSERT_EQ(list.Opaque().size(), 2u);
    // The loose scale of 0.5 times the half that is left of the shrinking gives 0.25. The
    // tolerance covers the extra tick run before.
    EXPECT_NEAR(drawnWidth() / heldX, 0.25f, 0.05f);
    game.Tick(25); // nearly gone: too small to show, then gone with its lifetime
    Collect();
    // The list may already be empty here, and that counts as width zero; without the check
    // drawnWidth would read past the end of an empty list.
    EXPECT_LT(list.Opaque().empty() ? 0.0f : drawnWidth() / heldX, 0.02f);
}
} // namespace
