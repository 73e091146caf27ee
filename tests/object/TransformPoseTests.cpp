// World poses: what a transform reports after changes anywhere above it, bit for bit the pose that composing
// the parents' local poses one at a time gives.
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace platform;

namespace
{
// Checks the world pose a Transform reports against one rebuilt from local values. Composed climbs
// to the root and combines the local poses on the way back down, and ExpectPoseOf compares
// position, rotation and scale bit for bit. The tests read poses, change something at or above an
// object and read again, so a value wrongly kept from before the change shows as a mismatch.
struct Pose
{
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Composes the chain from the root down, the way poses were computed before they were kept.
Pose Composed(const Transform& t)
{
    // Without a parent the local pose is the world pose, which ends the recursion.
    if (!t.Parent())
        return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    Pose p = Composed(*t.Parent());
    // The local position is scaled, then rotated, then offset by the parent's pose: under an
    // unrotated parent at x = 10 with scale 2, a local x of 1 lands at 12. Regrouping these
    // operations can change the rounding and break the bitwise comparison.
    return {p.position + p.rotation * Vector3::Scale(p.scale, t.LocalPosition()),
            p.rotation * t.LocalRotation(), Vector3::Scale(p.scale, t.LocalScale())};
}

template <class T> bool SameBits(const T& a, const T& b)
{
    // Stricter than ==, since 0.0 and -0.0 differ here. T must have no padding, whose bytes would
    // be compared too.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectPoseOf(const Transform& t)
{
    Pose want = Composed(t);
    EXPECT_TRUE(SameBits(t.Position(), want.position)) << t.Object().Name();
    EXPECT_TRUE(SameBits(t.Rotation(), want.rotation)) << t.Object().Name();
    EXPECT_TRUE(SameBits(t.LossyScale(), want.scale)) << t.Object().Name();
}

// The members are public because the change lambdas reach them through a TransformPoseTest
// reference, which a derived test class may not do with protected members.
class TransformPoseTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // root → mid → leaf, plus a second root to move things under.
        root = &world.CreateObject("root").GetTransform();
        mid = &world.CreateObject("mid", root).GetTransform();
        leaf = &world.CreateObject("leaf", mid).GetTransform();
        other = &world.CreateObject("other").GetTransform();
        root->SetLocalPosition({1.5f, -2.25f, 0.3f});
        root->SetLocalRotation(Quaternion::Euler({10.0f, 33.0f, -7.0f}));
        root->SetLocalScale({2.0f, 0.5f, 1.25f});
        mid->SetLocalPosition({0.1f, 3.0f, -4.7f});
        mid->SetLocalRotation(Quaternion::Euler({-45.0f, 12.5f, 90.0f}));
        leaf->SetLocalPosition({0.7f, 0.7f, 0.7f});
        leaf->SetLocalScale({3.0f, 3.0f, 0.1f});
        other->SetLocalPosition({-8.0f, 0.0f, 2.0f});
        other->SetLocalRotation(Quaternion::Euler({0.0f, -120.0f, 0.0f}));
    }

    World world;
    Transform* root = nullptr;
    Transform* mid = nullptr;
    Transform* leaf = nullptr;
    Transform* other = nullptr;
};

TEST_F(TransformPoseTest, ReadsFollowEveryKindOfChangeAboveOrAtTheObject)
{
    struct Change
    {
        const char* what;
        std::function<void(TransformPoseTest&)> apply;
    };
    const std::vector<Change> changes = {
        {"root moves",
         [](auto& f) {
             f.root->SetLocalPosition({4.0f, 1.0f, -1.0f});
         }},
        {"root turns",
         [](auto& f) {
             f.root->SetLocalRotation(Quaternion::Euler({0.0f, 71.0f, 3.0f}));
         }},
        {"root scales",
         [](auto& f) {
             f.root->SetLocalScale({1.0f, 4.0f, 0.25f});
         }},
        {"mid set in world space",
         [](auto& f) {
             f.mid->SetPosition({9.0f, 9.0f, 9.0f});
         }},
        {"mid rotated about a point",
         [](auto& f) {
             f.mid->RotateAround({1, 2, 3}, {0, 1, 0}, 25.0f);
         }},
        {"leaf set in world space",
         [](auto& f) {
             f.leaf->SetPositionAndRotation({1, 1, 1}, Quaternion::Euler({5, 6, 7}));
         }},
        {"mid moved under another root", [](auto& f) { f.mid->SetParent(f.other, true); }},
        {"mid moved keeping its local pose", [](auto& f) { f.mid->SetParent(f.other, false); }},
        {"mid detached", [](auto& f) { f.mid->SetParent(nullptr, true); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        // The new tree joins the earlier ones in the same world; only the four pointers move on to
        // the new objects.
        SetUp(); // a fresh tree for each change: a stale pose read before the change must not survive it
        ExpectPoseOf(*leaf); // read first, so the poses are kept
        change.apply(*this);
        ExpectPoseOf(*leaf);
        // For a change to mid, this checks the changed object itself, not only the leaf below it.
        ExpectPoseOf(*mid);
        ExpectPoseOf(*root);
    }
}

TEST_F(TransformPoseTest, PointConversionsUseTheCurrentPose)
{
    Vector3 before = leaf->TransformPoint({1.0f, 2.0f, 3.0f});
    root->SetLocalPosition(root->LocalPosition() + Vector3{0.0f, 10.0f, 0.0f});
    Vector3 after = leaf->TransformPoint({1.0f, 2.0f, 3.0f});
    // Root has no parent, so moving it by 10 along y shifts any point below it by 10 in world
    // space, whatever the rotations and scales.
    EXPECT_NEAR(after.y - before.y, 10.0f, 1e-4f);
    Vector3 back = leaf->InverseTransformPoint(after);
    // The tolerance is wider here because undoing leaf's z scale of 0.1 magnifies rounding errors
    // tenfold.
    EXPECT_NEAR(back.x, 1.0f, 1e-3f);
    EXPECT_NEAR(back.y, 2.0f, 1e-3f);
    EXPECT_NEAR(back.z, 3.0f, 1e-3f);
}
} // namespace
