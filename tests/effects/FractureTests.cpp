// Breakables and bombs over real frames: preparing pieces, breaking in reach, pieces flying apart, holding
// walls and the connectivity check, firing once.
#include "tests/effects/EffectsTestScene.h"

#include "platform/effects/Bomb.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/Fragment.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <string>
#include <vector>

using namespace platform;
using fusebolt_test::EffectsTestScene;

namespace
{
// Drives breakables and bombs through a small real engine and checks which pieces come loose and
// where they go. The fixture puts live walls and bombs into its scene, and a test adjusts them
// through setters before anything breaks. A bomb exploded with no delay breaks what it reaches
// inside the call, so whether something broke can be read at once, while motion, countdowns,
// lifetimes and resting need ticked frames. Pieces are compared by index, which relies on a
// breakable listing them in cell order before and after the break. The debris tests add a ground
// for pieces to land on.
class FractureTest : public ::testing::Test
{
protected:
    Breakable& Wall(Vector3 position, Vector3 size, int x, int y, int z, const std::string& name = "wall")
    {
        SceneObject& o = scene.World().CreateObject(name);
        o.GetTransform().SetPosition(position);
        auto& b = o.AddComponent<Breakable>();
        b.SetSize(size);
        b.SetFragmentGrid(x, y, z);
        // Even cuts make piece sizes and centres predictable: a 3 m side cut in three gives 1 m
        // pieces centred at -1, 0 and 1. Tests that work out distances to single pieces depend on
        // this.
        b.SetCutJitter(0.0f);
        return b;
    }

    // Makes an armed but unexploded bomb and returns it, so a test can chain Explode onto the
    // call. It adds exactly one object to the scene, which the test that counts ids and root
    // objects takes into account.
    Bomb& MakeBomb(Vector3 position, float radius, float force = 10.0f)
    {
        SceneObject& o = scene.World().CreateObject("bomb");
        o.GetTransform().SetPosition(position);
        auto& bomb = o.AddComponent<Bomb>();
        bomb.SetRadius(radius);
        bomb.SetForce(force);
        return bomb;
    }

    // GoogleTest builds a new fixture for each test, so object counts, ids and pending bombs start
    // afresh. The scene owns what the helpers return, so those references end with the test.
    EffectsTestScene scene;
};

TEST_F(FractureTest, PreparingStepsAreSeparateAndBreakDoesWhateverIsMissing)
{
    Breakable& prepared = Wall({0, 0, 0}, {3, 3, 1}, 3, 3, 1, "prepared");
    Breakable& cold = Wall({0, 0, 10}, {3, 3, 1}, 3, 3, 1, "cold");
    EXPECT_FALSE(prepared.IsInitialised());
    prepared.Initialise();
    EXPECT_TRUE(prepared.IsInitialised());
    EXPECT_EQ(prepared.Grid().CellCount(), 9);
    EXPECT_FALSE(prepared.HasFragments()) << "initialising only lays out the grid";
    // Counted after the grid is laid out but before the pieces exist. Prebuilt pieces are
    // ordinary, inactive scene objects and add to this count, unlike the pooled pieces tested
    // further down.
    const size_t objects = scene.World().ObjectCount();
    prepared.PrebuildFragments();
    ASSERT_EQ(prepared.Fragments().size(), 9u);
    EXPECT_EQ(scene.World().ObjectCount(), objects + 9);
    // The ids are kept because a break that threw the pieces away and made new ones would still
    // show nine active pieces. Only the same ids in the same order prove reuse.
    std::vector<std::uint64_t> ids;
    for (Fragment* f : prepared.Fragments())
    {
        EXPECT_FALSE(f->Object().ActiveInHierarchy()) << "prebuilt pieces wait switched off";
        ids.push_back(f->Object().Id());
    }
    prepared.PrebuildFragments();
    EXPECT_EQ(scene.World().ObjectCount(), objects + 9) << "a second prebuild builds nothing";

    // Both breaks start 1 m in front of their wall's centre (z -1 against 0, z 9 against 10), so
    // the two walls differ only in preparation. No frame is ticked, so the checks below see what
    // Break does by itself.
    prepared.Break({0, 0, -1}, 10.0f, 5.0f);
    cold.Break({0, 0, 9}, 10.0f, 5.0f);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        Fragment* f = prepared.Fragments()[i];
        EXPECT_EQ(f->Object().Id(), ids[i]) << "the break uses the prebuilt pieces";
        EXPECT_TRUE(f->Object().ActiveInHierarchy());
        EXPECT_EQ(f->Object().ParentObject(), nullptr) << "loose pieces leave the whole";
    }
    EXPECT_TRUE(cold.IsInitialised());
    EXPECT_EQ(cold.LooseFragmentCount(), 9) << "an unprepared breakable breaks all the same";
}

TEST_F(FractureTest, PiecesFillTheTurnedAndScaledBox)
{
    // The size, centre, turn and scale all differ from their plain values, so leaving one of them
    // out of the cell layout shows up in the volume or in the positions.
    Breakable& wall = Wall({4, 1, 2}, {2, 1, 0.5f}, 2, 3, 1);
    wall.SetCenter({0, 0.5f, 0});
    wall.SetCutJitter(0.3f);
    wall.GetTransform().SetEulerAngles({0, 30, 0});
    wall.GetTransform().SetLocalScale({2, 3, 1});
    wall.PrebuildFragments();
    float volume = 0.0f;
    for (Fragment* f : wall.Fragments())
    {
        // The sides are measured along the piece's own axes. Extents along the world axes would be
        // too large for a wall turned by 30 degrees, and the sum would miss the box's volume.
        Vector3 s = f->WorldSize();
        volume += s.x * s.y * s.z;
        // The distance is 0 for a point inside the box. The volume sum alone would also accept
        // pieces of the right size in the wrong place.
        EXPECT_FLOAT_EQ(wall.DistanceTo(f->GetTransform().Position()), 0.0f) << "each piece lies inside";
    }
    // Size times scale on each axis: 4 by 3 by 0.5 gives 6. Jitter moves the cuts between pieces
    // but must not change this total.
    EXPECT_NEAR(volume, 2 * 2 * 1 * 3 * 0.5f * 1, 1e-3f);
}

struct ReachCase
{
    // Becomes the test's name suffix, so it must be unique within the table and hold only letters,
    // digits and underscores.
    const char* name;
    Vector3 wallPosition;
    Vector3 wallSize;
    // Turns the wall about the vertical axis through its own position, which swings the ends of a
    // long wall towards or away from the bomb.
    float yaw; // degrees
    bool broken;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const ReachCase& c, std::ostream* os)
{
    *os << c.name;
}

// FractureTest is already a Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class BombReach : public FractureTest, public ::testing::WithParamInterface<ReachCase>
{
};

TEST_P(BombReach, BreaksWhatItsRadiusReachesMeasuredToTheBox)
{
    const ReachCase& c = GetParam();
    Breakable& wall = Wall(c.wallPosition, c.wallSize, 2, 2, 1);
    // The wall is turned before the bomb goes off, because the reach is measured against the box
    // as it stands at that moment.
    wall.GetTransform().SetEulerAngles({0, c.yaw, 0});
    Bomb& bomb = MakeBomb({0, 0, 0}, 2.0f);
    bomb.Explode(0.0f);
    EXPECT_TRUE(bomb.HasExploded());
    EXPECT_EQ(wall.IsBroken(), c.broken);
    // A wall that was never activated breaks as a whole: being reached at all frees its 2 x 2 x 1
    // pieces, not only the near ones.
    EXPECT_EQ(wall.LooseFragmentCount(), c.broken ? 4 : 0);
}

// With a radius of 2, the first wall's face is at 2.4 - 0.5 = 1.9 and the second's at 2.1. The 6 m
// wall centred 4 m away has its face at 3.9, but turned by 90 degrees its end comes to 4 - 3 = 1
// and is reached.
INSTANTIATE_TEST_SUITE_P(
    Walls, BombReach,
    ::testing::Values(ReachCase{"FaceJustInside", {2.4f, 0, 0}, {1, 1, 1}, 0.0f, true},
                      ReachCase{"FaceJustOutside", {2.6f, 0, 0}, {1, 1, 1}, 0.0f, false},
                      ReachCase{"BombInside", {0.2f, 0, 0}, {1, 1, 1}, 0.0f, true},
                      ReachCase{"FarCentreLongWall", {0, 0, 1.5f}, {20, 1, 1}, 0.0f, true},
                      ReachCase{"LongWallTurnedAway", {0, 0, 4.0f}, {6, 1, 0.2f}, 0.0f, false},
                      ReachCase{"LongWallTurnedTowards", {0, 0, 4.0f}, {6, 1, 0.2f}, 90.0f, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FractureTest, PiecesFlyAwayFromTheBombAndSpreadApart)
{
    Breakable& wall = Wall({0, 1.5f, 0}, {3, 3, 0.5f}, 3, 3, 1);
    Bomb& bomb = MakeBomb({0, 1.5f, -1}, 4.0f, 20.0f);
    // Building the pieces first allows their resting positions to be read by index before the
    // blast moves them.
    wall.PrebuildFragments();
    std::vector<Vector3> start;
    for (Fragment* f : wall.Fragments())
        start.push_back(f->GetTransform().Position());
    bomb.Explode(0.0f);
    scene.Tick(2); // the first physics step falls in the second frame
    const Vector3 at = bomb.GetTransform().Position();
    float spreadBefore = 0.0f;
    float spreadAfter = 0.0f;
    // This is a copy of the list of pointers, so it keeps its order over the later ticks. It does
    // not keep the pieces alive, so none may be removed while it is in use.
    auto pieces = wall.Fragments();
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        Vector3 away = (start[i] - at).Normalized();
        Vector3 v = pieces[i]->Velocity();
        // Both vectors have length 1, so a dot product above 0.8 means within about 37 degrees.
        // That leaves room for gravity and for pieces touching each other.
        EXPECT_GT(Vector3::Dot(v.Normalized(), away), 0.8f) << "piece " << i << " flies away from the bomb";
        EXPECT_GT(Vector3::Distance(pieces[i]->GetTransform().Position(), at),
                  Vector3::Distance(start[i], at));
    }
    scene.Tick(20);
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
        {
            // Sums the distance over the 36 pairs of nine pieces. A wall pushed away in one block
            // would keep this sum unchanged, so its growth shows that the pieces really separate.
            spreadBefore += Vector3::Distance(start[i], start[j]);
            spreadAfter +=
                Vector3::Distance(pieces[i]->GetTransform().Position(), pieces[j]->GetTransform().Position());
        }
    EXPECT_GT(spreadAfter, spreadBefore * 1.5f) << "the pieces move apart";
    // Index 4 is the centre of the 3 x 3 grid, 1 m from the bomb. Piece 0 is a corner, about 1.73
    // m away, so its push is weaker and also points less along z.
    float nearest = pieces[4]->Velocity().z; // the middle piece, straight in front of the bomb
    EXPECT_GT(nearest, pieces[0]->Velocity().z) << "the closest piece gets the hardest push";
}

TEST_F(FractureTest, ExplodeFiresOnce)
{
    Breakable& first = Wall({1, 0, 0}, {1, 1, 1}, 2, 1, 1, "first");
    Bomb& bomb = MakeBomb({0, 0, 0}, 3.0f);
    bomb.Explode(0.0f);
    ASSERT_TRUE(first.IsBroken());
    // Made only after the first explosion and well within the radius of 3, so nothing but the bomb
    // being spent can keep it whole.
    Breakable& later = Wall({-1, 0, 0}, {1, 1, 1}, 2, 1, 1, "later");
    bomb.Explode(0.0f);
    bomb.ExplodeNow();
    bomb.ExplodeAfterDelay();
    // The frames are for a countdown that one of the calls above might have begun, which could
    // only end in a tick.
    scene.Tick(10);
    EXPECT_FALSE(later.IsBroken()) << "a spent bomb breaks nothing more";
}

TEST_F(FractureTest, DelayedExplosionWaitsForGameTimeAndIgnoresFurtherCalls)
{
    Breakable& wall = Wall({1, 0, 0}, {1, 1, 1}, 2, 1, 1);
    Bomb& bomb = MakeBomb({0, 0, 0}, 3.0f);
    bomb.Explode(0.5f);
    bomb.Explode(0.0f); // already counting down: no second explosion, and not an earlier one
    EXPECT_TRUE(bomb.IsCountingDown());
    EXPECT_EQ(scene.effects.PendingBombCount(), 1);
    // 29 frames are about 0.483 s, just short of the delay. Had the second call replaced the
    // countdown with its delay of 0, the wall would be broken already.
    scene.Tick(29);
    EXPECT_FALSE(wall.IsBroken());
    scene.Tick();
    EXPECT_TRUE(wall.IsBroken()) << "30 frames of 1/60 s reach 0.5 s";
    EXPECT_TRUE(bomb.HasExploded());
    EXPECT_EQ(scene.effects.PendingBombCount(), 0);

    Bomb& gone = MakeBomb({0, 0, 0}, 3.0f);
    gone.Explode(0.2f);
    scene.World().Destroy(gone.Object());
    // The delay of 0.2 s would end after 12 frames, so 30 go well past it. The bomb must not be
    // used after it is destroyed, which is why only the system's count is read.
    scene.Tick(30);
    EXPECT_EQ(scene.effects.PendingBombCount(), 0) << "a destroyed bomb leaves the countdown";
}

struct PillarCase
{
    const char* name;
    bool activate;
    // Handed to Activate, so it has no effect in a case that does not activate the pillar.
    bool connectivity;
    // Whether the bottom piece counts as fixed to the ground. With the connectivity check on,
    // other pieces stay up only while they are joined to such a piece.
    bool anchorBottom;
    std::vector<bool> loose; // bottom, middle, top
};

void PrintTo(const PillarCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldPillar : public FractureTest, public ::testing::WithParamInterface<PillarCase>
{
};

TEST_P(HeldPillar, ABlastAtTheMiddleFreesWhatItReachesAndWhatLosesItsSupport)
{
    // Three 1 m pieces stacked; the bomb in front of the middle one reaches only that one (0.5 m to its
    // face, 0.71 m to the others' edges). It pushes hard: a freed middle piece rubs on held ones.
    const PillarCase& c = GetParam();
    // One piece wide and three high, so indices 0, 1 and 2 run from bottom to top with centres at
    // y -1, 0 and 1. This is the order of the table's expected values.
    Breakable& pillar = Wall({0, 0, 0}, {1, 3, 1}, 1, 3, 1);
    pillar.SetAnchorBottom(c.anchorBottom);
    if (c.activate)
    {
        pillar.Activate(c.connectivity);
        EXPECT_TRUE(pillar.IsActivated());
        for (Fragment* f : pillar.Fragments())
        {
            EXPECT_TRUE(f->Object().ActiveInHierarchy()) << "an activated breakable shows its pieces";
            EXPECT_FALSE(f->IsLoose());
        }
    }
    // The radius has to stay between 0.5 and 0.71: smaller reaches nothing, larger reaches the
    // outer pieces directly and the support check would no longer be what frees the top.
    Bomb& bomb = MakeBomb({0, 0, -1}, 0.6f, 60.0f);
    bomb.Explode(0.0f);
    auto pieces = pillar.Fragments();
    ASSERT_EQ(pieces.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pieces[i]->IsLoose(), c.loose[i]) << "piece " << i;
    scene.Tick(30);
    for (size_t i = 0; i < 3; ++i)
    {
        // A cell's centre can be compared with a world position here because the pillar stands at
        // the origin with no turn or scale. There is no ground, so a freed piece keeps falling.
        bool moved =
            pieces[i]->GetTransform().Position().y < pillar.Grid().Cell(static_cast<int>(i)).center.y - 0.5f;
        // With the pieces above and below held, the freed middle piece has no room to fall and can
        // only leave along z, so a check of height alone would call it held.
        bool blownSideways = std::abs(pieces[i]->GetTransform().Position().z) > 0.5f;
        EXPECT_EQ(moved || blownSideways, c.loose[i])
            << "held pieces stay put, loose ones fall or fly: " << i;
    }
}

// Without activation the whole pillar breaks and the anchor does not matter. Once activated, only
// the piece in reach goes. The check also frees the top, whose link to the bottom ran through the
// middle, and without an anchor the bottom has nothing to hold it either.
INSTANTIATE_TEST_SUITE_P(Pillars, HeldPillar,
                         ::testing::Values(PillarCase{"Plain", false, false, true, {true, true, true}},
                                           PillarCase{"Held", true, false, true, {false, true, false}},
                                           PillarCase{"HeldWithCheck", true, true, true, {false, true, true}},
                                           PillarCase{
                                               "CheckWithoutGround", true, true, false, {true, true, true}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FractureTest, AnActivatedWallBreaksAgainUnderAnotherBomb)
{
    Breakable& wall = Wall({0, 0, 0}, {3, 1, 1}, 3, 1, 1);
    wall.Activate(true);
    // The bomb is 0.5 m from the face of the first piece and 0.71 m from the edge of the next, so
    // a radius of 0.6 frees just one. The counts also show that the check leaves the others held.
    MakeBomb({-1, 0, -1}, 0.6f).Explode(0.0f);
    EXPECT_EQ(wall.LooseFragmentCount(), 1);
    MakeBomb({1, 0, -1}, 0.6f).Explode(0.0f);
    EXPECT_EQ(wall.LooseFragmentCount(), 2);
}

TEST_F(FractureTest, FreedPiecesLastTheirLifetime)
{
    Breakable& wall = Wall({0, 0, 0}, {2, 1, 1}, 2, 1, 1);
    wall.SetFragmentLifetime(0.5f);
    MakeBomb({0, 0, -1}, 3.0f).Explode(0.0f);
    // At 60 frames a second, 0.5 s is 30 frames, so the pieces are still listed after 29 and gone
    // after one more. The list drops removed pieces by itself.
    scene.Tick(29);
    EXPECT_EQ(wall.Fragments().size(), 2u);
    scene.Tick(1);
    EXPECT_TRUE(wall.Fragments().empty());
}

TEST_F(FractureTest, PiecesLookLikeTheOriginalWhichIsHidden)
{
    Breakable& door = Wall({0, 0, 0}, {2, 2, 0.2f}, 2, 2, 1, "door");
    auto& body = door.Object().AddComponent<MeshRenderer>();
    // The shared material is brown and the door is then painted red, so the pieces' colour shows
    // which one they took: the look as drawn, not the shared material.
    body.SetSharedMaterial(std::make_shared<Material>("Wood", Color{0.5f, 0.3f, 0.1f, 1.0f}));
    body.material()->SetColor({0.9f, 0.1f, 0.1f, 1.0f}); // the game painted this door red
    SceneObject& handle = scene.World().CreateObject("handle", &door.GetTransform());
    auto& knob = handle.AddComponent<MeshRenderer>();
    // This wall has no renderer to copy from, so its pieces must take the breakable's own colour.
    Breakable& wall = Wall({0, 0, 5}, {2, 2, 0.2f}, 2, 2, 1, "bare wall");
    wall.SetColor({0.2f, 0.8f, 0.2f, 1.0f});
    door.Activate(false);
    EXPECT_FALSE(body.Enabled()) << "the pieces stand in for the original";
    EXPECT_FALSE(knob.Enabled()) << "renderers of its children go too";
    for (Fragment* f : door.Fragments())
    {
        auto* r = f->Object().GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->IsVisible());
        EXPECT_EQ(r->Kind(), PrimitiveKind::Box);
        EXPECT_EQ(r->DrawnMaterial(0)->GetColor(), (Color{0.9f, 0.1f, 0.1f, 1.0f}));
    }
    // The bomb is 0.9 m from the bare wall and 3.9 m from the door, so with a radius of 2 it
    // leaves the door's pieces alone.
    MakeBomb({0, 0, 4}, 2.0f).Explode(0.0f);
    ASSERT_TRUE(wall.IsBroken());
    for (Fragment* f : wall.Fragments())
        EXPECT_EQ(f->Object().GetComponent<MeshRenderer>()->DrawnMaterial(0)->GetColor(),
                  (Color{0.2f, 0.8f, 0.2f, 1.0f}));
}

TEST_F(FractureTest, PiecesAreBodiesThatTakeOverTheVolumeAndLandOnTheGround)
{
    SceneObject& ground = scene.World().CreateObject("ground");
    // Centred half its thickness down, so the ground's top is at y 0 and heights can be read
    // straight from it.
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxVolume>().SetSize({40, 1, 40});
    SceneObject& doorObject = scene.World().CreateObject("door");
    doorObject.GetTransform().SetPosition({0, 1, 0});
    auto& doorBox = doorObject.AddComponent<BoxVolume>();
    doorBox.SetSize({2, 2, 0.4f});
    doorBox.SetCenter({0, 0, 0.1f});
    auto& door = doorObject.AddComponent<Breakable>();
    door.SetFragmentGrid(2, 2, 1);
    door.SetFragmentMass(3.0f);
    EXPECT_EQ(door.BoxSize(), (Vector3{2, 2, 0.4f})) << "without a size of its own it takes its volume's box";
    // The box is 0.4 deep and centred at z 0.1, so its front is at -0.1, which is 0.9 from the
    // point. Ignoring the volume's centre would give 0.8.
    EXPECT_FLOAT_EQ(door.DistanceTo({0, 1, -1}), 0.9f) << "the volume's centre counts";
    // The breakable gets its first frames before the blast, so the break uses pieces made ahead,
    // and these must carry the set mass and working volumes too.
    scene.Tick(5);
    MakeBomb({0, 1, -1}, 3.0f, 15.0f).Explode(0.0f);
    EXPECT_FALSE(doorBox.Enabled()) << "nothing touches the box that is gone";
    for (Fragment* f : door.Fragments())
    {
        ASSERT_NE(f->Body(), nullptr);
        EXPECT_FALSE(f->Body()->IsKinematic());
        EXPECT_FLOAT_EQ(f->Mass(), 3.0f);
        EXPECT_TRUE(f->Object().GetComponent<BoxVolume>()->Enabled());
    }
    scene.Tick(240);
    for (Fragment* f : door.Fragments())
    {
        Vector3 p = f->GetTransform().Position();
        EXPECT_GT(p.y, 0.0f) << "resting on the ground, not through it";
        // The upper pieces start with their centres at y 1.5, so ending below 1 means that they
        // came down and did not stay hanging.
        EXPECT_LT(p.y, 1.0f);
        EXPECT_GT(p.z, 0.5f) << "thrown away from the bomb";
    }
}

TEST_F(FractureTest, SwitchedOffBreakablesAndInactiveOnesStayWhole)
{
    Breakable& off = Wall({1, 0, 0}, {1, 1, 1}, 2, 1, 1, "off");
    Breakable& hidden = Wall({-1, 0, 0}, {1, 1, 1}, 2, 1, 1, "hidden");
    off.SetEnabled(false);
    hidden.Object().SetActive(false);
    // Both walls are 0.5 m from the bomb, well inside its radius. One has its component switched
    // off and the other its whole object, and either must be enough to be passed over.
    MakeBomb({0, 0, 0}, 3.0f).Explode(0.0f);
    EXPECT_FALSE(off.IsBroken());
    EXPECT_FALSE(hidden.IsBroken());
}

TEST_F(FractureTest, SceneDataPreparesAndExplodesByName)
{
    // As the finale's animation events do: initialise, activate with the check, explode with delay 0.
    std::vector<std::string> problems;
    Json doc = ParseJsonText(R"({"objects": [
        {"id": "wall", "position": [0, 1.5, 0], "components": [{"type": "Breakable", "size": [3, 3, 0.5],
            "fragmentsX": 3, "fragmentsY": 3, "fragmentsZ": 1, "fragmentMass": 2, "cutJitter": 0}]},
        {"id": "bomb", "position": [0, 1.5, -1], "components": [{"type": "Bomb", "radius": 4, "force": 8}]}]})",
                             "Vault.json", problems);
    LoadResult loaded = ReadObjects(scene.World(), doc, "Vault.json", BuildAs::Scene, {});
    ASSERT_TRUE(loaded.Ok()) << (loaded.problems.empty() ? "" : loaded.problems.front());
    // Reading builds the objects without waking them. Waking them here, after both are complete,
    // is what makes them ready to be activated and exploded.
    scene.World().FinishBuild(loaded.roots);
    auto& wall = *loaded.roots[0]->GetComponent<Breakable>();
    auto& bomb = *loaded.roots[1]->GetComponent<Bomb>();
    const TypeInfo& wallType = wall.Type();
    // Methods are looked up by name and called with a generic argument, as scene data does, so
    // renaming a registered method breaks this test even when the C++ callers still compile.
    ASSERT_TRUE(wallType.FindMethod("Initialise")->invoke(wall, MethodArg{}));
    ASSERT_TRUE(wallType.FindMethod("Activate")->invoke(wall, MethodArg{true}));
    ASSERT_TRUE(bomb.Type().FindMethod("Explode")->invoke(bomb, MethodArg{0.0f}));
    EXPECT_TRUE(wall.HasConnectivityCheck());
    EXPECT_EQ(wall.LooseFragmentCount(), 9);
    EXPECT_FLOAT_EQ(wall.Fragments().front()->Mass(), 2.0f);
}

// Pieces are made in the breakable's first frame and wait out of the scene; a break takes them in as if it
// made them then. A run must not tell the difference: same ids, same place among the objects, same names.
TEST_F(FractureTest, PiecesMadeAheadWaitOutOfTheSceneAndEnterItAsIfMadeAtTheBreak)
{
    Breakable& wall = Wall({0, 0, 0}, {3, 3, 1}, 3, 3, 1);
    const size_t objects = scene.World().ObjectCount();
    scene.Tick();
    ASSERT_EQ(wall.PooledFragmentCount(), 9);
    EXPECT_EQ(scene.World().ObjectCount(), objects) << "the pool is not part of the scene";
    EXPECT_EQ(scene.World().FindByName("wall Fragment 0"), nullptr);
    EXPECT_EQ(scene.World().RootObjects().size(), objects);
    EXPECT_FALSE(wall.HasFragments());

    // Objects made just before and just after the blast bracket the ids it takes. Had the pool
    // taken ids in the first frame, the gap between the two would be smaller.
    const std::uint64_t before = scene.World().CreateObject("made before").Id();
    MakeBomb({0, 0, -1}, 5.0f).Explode(0.0f);
    const std::uint64_t after = scene.World().CreateObject("made after").Id();
    EXPECT_EQ(wall.PooledFragmentCount(), 0);
    const std::vector<Fragment*> pieces = wall.Fragments();
    ASSERT_EQ(pieces.size(), 9u);
    // The bomb is the next object made after the marker, so it has the next id, and the nine
    // pieces follow it directly.
    const std::uint64_t bombId = before + 1;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_EQ(pieces[i]->Object().Id(), bombId + 1 + i) << "ids taken at the break, in cell order";
        EXPECT_EQ(pieces[i]->Object().Name(), "wall Fragment " + std::to_string(i));
        EXPECT_TRUE(pieces[i]->IsLoose());
    }
    EXPECT_EQ(after, bombId + 10);
    const std::vector<SceneObject*> roots = scene.World().RootObjects();
    // Twelve new roots: the first marker, the bomb, nine pieces and the last marker. The pieces
    // therefore start two places after the objects counted at the beginning.
    ASSERT_EQ(roots.size(), objects + 12);
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(roots[objects + 2 + i], &pieces[i]->Object()) << "freed pieces come last, in cell order";
    EXPECT_EQ(roots.back()->Name(), "made after");
}

TEST_F(FractureTest, ABoxChangedAfterThePoolWasMadeGetsPiecesOfItsNewSize)
{
    Breakable& wall = Wall({0, 0, 0}, {3, 3, 1}, 3, 3, 1);
    scene.Tick();
    ASSERT_EQ(wall.PooledFragmentCount(), 9);
    // Both the size and the grid change after nine pieces of 1 x 1 x 1 were pooled, so neither
    // their number nor their size fits. The break must give four pieces of 1 x 2 x 1.
    wall.SetSize({2, 4, 1});
    wall.SetFragmentGrid(2, 2, 1);
    MakeBomb({0, 0, -1}, 5.0f).Explode(0.0f);
    const std::vector<Fragment*> pieces = wall.Fragments();
    ASSERT_EQ(pieces.size(), 4u);
    for (Fragment* f : pieces)
    {
        EXPECT_FLOAT_EQ(f->WorldSize().x, 1.0f);
        EXPECT_FLOAT_EQ(f->WorldSize().y, 2.0f);
    }
    // One more frame shows that a broken wall does not fill its pool again.
    scene.Tick();
    EXPECT_EQ(wall.PooledFragmentCount(), 0);
}

// A bomb breaks what it reaches in the order a walk of the scene meets it, whatever order the breakables
// were switched on in: the pieces' ids, and so every later object's, depend on it.
TEST_F(FractureTest, ABombBreaksWhatItReachesInSceneOrder)
{
    World& world = scene.World();
    SceneObject& first = world.CreateDormantObject("first root");
    SceneObject& second = world.CreateDormantObject("second root");
    SceneObject& late = world.CreateDormantObject("late");
    SceneObject& early = world.CreateDormantObject("early", &first.GetTransform());
    for (SceneObject* o : {&second, &late, &early})
    {
        auto& b = o->AddComponent<Breakable>();
        b.SetSize({1, 1, 1});
        b.SetFragmentGrid(1, 1, 1);
    }
    world.FinishBuild({&second}); // switched on first, but its root comes second
    world.FinishBuild({&late});   // switched on before its sibling-to-be, but placed after it
    world.FinishBuild({&first});
    // Moving it under the first root puts it behind the child already there, so a walk of the
    // scene meets early, late and then second, while they were switched on as second, late, early.
    late.GetTransform().SetParent(&first.GetTransform());
    MakeBomb({0, 0, 0}, 5.0f).Explode(0.0f);
    auto pieceId = [](SceneObject& o)
    { return o.GetComponent<Breakable>()->Fragments().at(0)->Object().Id(); };
    // Ids grow in the order objects are made, so a lower piece id means that its breakable was
    // broken earlier in the same blast.
    EXPECT_LT(pieceId(early), pieceId(late)) << "children in their order under the root";
    EXPECT_LT(pieceId(late), pieceId(second)) << "roots in creation order";
}

// The budget of debris: loose pieces that lie still rest out of the dynamics, pieces that need not pile up
// pass through each other, and a push brings a resting piece back.
class DebrisTest : public FractureTest
{
protected:
    void SetUp() override
    {
        SceneObject& ground = scene.World().CreateObject("ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxVolume>().SetSize({40, 1, 40});
    }

    // A column of pieces standing on the ground, freed by a bomb that pushes nothing.
    Breakable& Column(bool collide, float restTime, float z = 0.0f)
    {
        Breakable& column = Wall({0, 1.5f, z}, {1, 3, 1}, 1, 3, 1, "column");
        // Both settings have to be in place before the bomb below goes off, since the explosion
        // frees the pieces inside this helper.
        column.SetFragmentsCollide(collide);
        column.SetFragmentRestTime(restTime);
        // The bomb sits inside the column, so its small radius still reaches the box and the break
        // frees all three pieces. With a force of 0 they are moved only by gravity and contacts.
        MakeBomb({0, 1.5f, z}, 0.5f, 0.0f).Explode(0.0f);
        return column;
    }

    // Returns the lowest centre height and writes the highest to the argument. With no pieces both
    // keep their extreme start values, and the highest then fails the caller's lower bound.
    static float Lowest(const Breakable& b, float& highest)
    {
        float lowest = 1e9f;
        highest = -1e9f;
        for (Fragment* f : b.Fragments())
        {
            lowest = std::min(lowest, f->GetTransform().Position().y);
            highest = std::max(highest, f->GetTransform().Position().y);
        }
        return lowest;
    }
};

TEST_F(DebrisTest, PiecesThatDoNotCollideFallThroughEachOtherOntoTheGround)
{
    struct Case
    {
        bool collide;
        float highestAfter; // the top piece's centre ends below this
        float highestAtLeast;
    };
    // Raised by 10 before each use, so the columns stand at z 0 and 10, too far apart to touch and
    // both on the 40 m ground.
    float z = -10.0f;
    // The top piece starts at y 2.5 and stays there when pieces collide. Otherwise it sinks
    // through the others until its centre is 0.5 above the ground, hence the bounds of 2.6 and
    // 0.6.
    for (const Case c : {Case{true, 2.6f, 2.4f}, Case{false, 0.6f, 0.0f}})
    {
        SCOPED_TRACE(c.collide ? "colliding pieces stay stacked" : "debris drops to the ground");
        Breakable& column = Column(c.collide, 0.0f, z += 10.0f);
        scene.Tick(120);
        float highest = 0.0f;
        float lowest = Lowest(column, highest);
        EXPECT_GT(lowest, 0.3f) << "every piece lands on the ground, none falls through it";
        EXPECT_LT(highest, c.highestAfter);
        EXPECT_GE(highest, c.highestAtLeast);
    }
}

TEST_F(DebrisTest, APieceThatLiesStillRestsAndStaysWhereItLay)
{
    Breakable& column = Column(false, 0.5f);
    // 20 frames are a third of a second, less than the rest time of 0.5 s, so no piece can have
    // been still for long enough.
    scene.Tick(20);
    for (Fragment* f : column.Fragments())
        EXPECT_FALSE(f->IsResting()) << "not still for long enough yet";
    scene.Tick(150);
    for (Fragment* f : column.Fragments())
    {
        EXPECT_TRUE(f->IsResting());
        EXPECT_FALSE(f->Body()->Enabled()) << "a resting piece costs the step nothing";
        EXPECT_TRUE(f->Object().GetComponent<BoxVolume>()->Enabled()) << "it stays something to land on";
    }
    std::vector<Vector3> where;
    for (Fragment* f : column.Fragments())
        where.push_back(f->GetTransform().Position());
    scene.Tick(60);
    // Exact equality is right here: a resting piece's body is switched off, so not even a tiny
    // settling movement is allowed.
    for (size_t i = 0; i < where.size(); ++i)
        EXPECT_EQ(column.Fragments()[i]->GetTransform().Position(), where[i]);

    // Something dropped on a resting piece lands on it.
    SceneObject& box = scene.World().CreateObject("box");
    box.GetTransform().SetPosition(where[0] + Vector3{0, 2.0f, 0});
    box.AddComponent<RigidBody>();
    box.AddComponent<BoxVolume>().SetSize({0.5f, 0.5f, 0.5f});
    scene.Tick(90);
    // The box should settle about 0.75 above the piece's centre, half of each height added. Had it
    // dropped through to the ground, its centre would be lower than the piece's.
    EXPECT_GT(box.GetTransform().Position().y, where[0].y + 0.5f);
}

TEST_F(DebrisTest, AnotherBlastWakesRestingPiecesAndPushesThem)
{
    Breakable& column = Column(false, 0.3f);
    scene.Tick(180);
    ASSERT_TRUE(column.Fragments().front()->IsResting());
    std::vector<Vector3> where;
    for (Fragment* f : column.Fragments())
        where.push_back(f->GetTransform().Position());
    MakeBomb({0, 0.5f, -1.0f}, 4.0f, 12.0f).Explode(0.0f);
    // 10 frames are about 0.17 s, shorter than the rest time of 0.3 s, so a woken piece cannot
    // have gone back to rest before the checks.
    scene.Tick(10);
    for (size_t i = 0; i < where.size(); ++i)
    {
        Fragment* f = column.Fragments()[i];
        EXPECT_FALSE(f->IsResting());
        EXPECT_TRUE(f->Body()->Enabled());
        EXPECT_GT(f->GetTransform().Position().z, where[i].z + 0.1f) << "pushed away from the second bomb";
    }
}
} // namespace
