// Camera point conversions and matrices: round trips for several screens, lenses and poses.
#include "tests/camera/CameraTestWorld.h"

#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;
using fusebolt_test::CameraWorld;

namespace
{
// The tolerance is absolute and applies to x, y and z separately. EXPECT rather than ASSERT lets
// one failure report the other components as well.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct ProjectionCase
{
    const char* name;
    Vector2Int screen;
    float fieldOfView;
    Vector3 position;
    Vector3 euler;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The rows mix aspects below, at and above 1 with turned and shifted cameras. TinyWindow has a
// single pixel, where pixel and viewport coordinates have the same scale, and looks backwards with
// a 180 degree yaw.
const ProjectionCase kProjectionCases[] = {
    {"PortraitPhone", {540, 960}, 60.0f, {0, 0, 0}, {0, 0, 0}},
    {"LandscapeDesktop", {1920, 1080}, 45.0f, {3, 2, -10}, {10, 20, 0}},
    {"TallNarrow", {720, 1600}, 70.0f, {-5, 8, 4}, {35, 90, 0}},
    {"Square", {800, 800}, 30.0f, {100, 1, -3}, {-15, 250, 5}},
    {"TinyWindow", {1, 1}, 90.0f, {0, 0, 0}, {0, 180, 0}},
};

class ProjectionTest : public ::testing::TestWithParam<ProjectionCase>
{
protected:
    // GoogleTest runs this before each test body, so `camera` is set by the time PointsInView
    // reads its lens, aspect and pose.
    void SetUp() override
    {
        const ProjectionCase& c = GetParam();
        world.input.SetScreen(c.screen);
        SceneObject& o = world.World().CreateObject("Camera");
        o.GetTransform().SetPositionAndRotation(c.position, Quaternion::Euler(c.euler));
        camera = &o.AddComponent<Camera>();
        camera->SetFieldOfView(c.fieldOfView);
    }

    // Points inside the view at several depths, given in the camera's own axes.
    std::vector<Vector3> PointsInView() const
    {
        // Four depths times three horizontal and three vertical fractions give 36 points.
        std::vector<Vector3> out;
        const Transform& t = camera->GetTransform();
        for (float depth : {0.5f, 3.0f, 25.0f, 400.0f})
            for (float fx : {-0.9f, 0.0f, 0.4f})
                for (float fy : {-0.7f, 0.0f, 0.95f})
                {
                    // The field of view is vertical, so half of it gives the half height of the
                    // view at this depth. With 90 degrees and depth 3 that is tan(45°) * 3 = 3.
                    float halfHeight = std::tan(camera->FieldOfView() * Mathf::Deg2Rad * 0.5f) * depth;
                    // The fractions stay between -1 and 1, which keeps the point inside the view.
                    // A fraction f lands at viewport 0.5 + 0.5 * f, so -0.9 becomes 0.05 and 0.95
                    // becomes 0.975.
                    Vector3 local{fx * halfHeight * camera->Aspect(), fy * halfHeight, depth};
                    // Rotation comes before translation; the other order would swing the camera's
                    // position around the world origin.
                    out.push_back(t.Position() + t.Rotation() * local);
                }
        return out;
    }

    CameraWorld world;
    // Points at a component that belongs to `world`, so it is valid only as long as that member
    // lives.
    Camera* camera = nullptr;
};

TEST_P(ProjectionTest, WorldScreenViewportRoundTrips)
{
    const Vector2Int size = GetParam().screen;
    for (Vector3 p : PointsInView())
    {
        Vector3 screen = camera->WorldToScreenPoint(p);
        Vector3 viewport = camera->ScreenToViewportPoint(screen);
        ExpectNear(viewport, camera->WorldToViewportPoint(p), 1e-5f, "screen / size = viewport");
        // The small slack absorbs float rounding at the borders.
        EXPECT_GE(viewport.x, -1e-4f);
        EXPECT_LE(viewport.x, 1.0f + 1e-4f);
        EXPECT_GE(viewport.y, -1e-4f);
        EXPECT_LE(viewport.y, 1.0f + 1e-4f);
        // Pixel errors grow with the screen, so the tolerance follows its height: 0.96 for 960
        // pixels, 0.001 for one pixel.
        ExpectNear(camera->ViewportToScreenPoint(viewport), screen, 1e-3f * static_cast<float>(size.y),
                   "back");
        // World-space error grows with distance from the camera. The floor of 1 keeps the
        // tolerance from shrinking to almost nothing for points at depth 0.5.
        float scale = std::max(1.0f, Vector3::Distance(p, camera->GetTransform().Position()));
        ExpectNear(camera->ViewportToWorldPoint(viewport), p, 2e-5f * scale, "viewport to world");
        ExpectNear(camera->ScreenToWorldPoint(screen), p, 2e-5f * scale, "screen to world");
    }
}

TEST_P(ProjectionTest, MatricesAgreeWithThePointConversions)
{
    // The view matrix stands on the right because it must act on the point first, taking it from
    // world to camera space before projection.
    Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    for (Vector3 p : PointsInView())
    {
        // The fourth component is 1 so that the translation in the view matrix takes effect.
        std::array<float, 4> clip = viewProjection.Multiply({p.x, p.y, p.z, 1.0f});
        Vector3 expected = camera->WorldToViewportPoint(p);
        EXPECT_NEAR(clip[3], expected.z, 1e-3f * expected.z) << "clip w is the depth";
        // Dividing by w gives a range of -1 to 1, which is then moved to 0 to 1: -1 becomes 0 and
        // 0 becomes 0.5. The z is copied from `expected`, so the comparison below really tests x
        // and y only.
        Vector3 fromMatrix{0.5f + 0.5f * clip[0] / clip[3], 0.5f + 0.5f * clip[1] / clip[3], expected.z};
        ExpectNear(fromMatrix, expected, 1e-4f, "matrix viewport");
        // Depth must fall in -1 to 1 after the divide, the OpenGL convention, for points between
        // the near and far planes.
        float ndcZ = clip[2] / clip[3];
        EXPECT_GE(ndcZ, -1.0f - 1e-4f);
        EXPECT_LE(ndcZ, 1.0f + 1e-4f);
    }
}

TEST_P(ProjectionTest, ScreenRayStartsOnTheNearPlaneAndPassesThroughThePoint)
{
    for (Vector3 p : PointsInView())
    {
        Vector3 screen = camera->WorldToScreenPoint(p);
        Ray ray = camera->ScreenPointToRay(screen);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(camera->WorldToViewportPoint(ray.origin).z, camera->NearClipPlane(), 1e-4f);
        // This dot product is the distance to the point along the ray only because the direction
        // has unit length, which is checked above.
        float along = Vector3::Dot(p - ray.origin, ray.direction);
        float scale = std::max(1.0f, along);
        ExpectNear(ray.GetPoint(along), p, 5e-5f * scale, "the ray reaches the point");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ProjectionTest, ::testing::ValuesIn(kProjectionCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(ProjectionEdges, FrustumEdgesLandOnTheViewportEdges)
{
    CameraWorld world;
    world.input.SetScreen({540, 960});
    Camera& camera = world.World().CreateObject("Camera").AddComponent<Camera>();
    // No field of view is set here, so the expected values depend on a default of 60 degrees. The
    // half height is about 5.77 and the half width about 3.25.
    float halfHeight = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f; // 60 degrees, depth 10
    float halfWidth = halfHeight * 540.0f / 960.0f;
    ExpectNear(camera.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-6f, "centre");
    ExpectNear(camera.WorldToViewportPoint({halfWidth, halfHeight, 10}), {1, 1, 10}, 1e-5f, "top right");
    ExpectNear(camera.WorldToViewportPoint({-halfWidth, -halfHeight, 10}), {0, 0, 10}, 1e-5f, "bottom left");
    ExpectNear(camera.WorldToScreenPoint({halfWidth, 0, 10}), {540, 480, 10}, 1e-3f, "right edge in pixels");
    // A tolerance of zero works because 270 / 540 and 480 / 960 are exactly 0.5, and z passes
    // through unchanged.
    ExpectNear(camera.ScreenToViewportPoint({270, 480, 0}), {0.5f, 0.5f, 0}, 0.0f, "pixels to viewport");
    EXPECT_LT(camera.WorldToViewportPoint({0, 0, -5}).z, 0.0f) << "points behind report a negative depth";
    // The depth is 0 here, so a plain perspective divide would give infinity or NaN.
    Vector3 inPlane = camera.WorldToViewportPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y))
        << "a point in the camera plane stays finite";
}

TEST(ProjectionEdges, WithoutInputThePortraitDefaultIsUsed)
{
    // A bare Engine is used instead of CameraWorld, whose input would supply a screen size.
    Engine engine;
    Camera& camera = engine.GetWorld().CreateObject("Camera").AddComponent<Camera>();
    EXPECT_EQ(camera.ScreenSize(), Input::kDefaultScreenSize);
    ExpectNear(camera.ScreenToViewportPoint({540, 960, 2}), {1, 1, 2}, 0.0f, "full size is the far corner");
}

TEST(ProjectionEdges, UnusableLensSettingsStayFinite)
{
    CameraWorld world;
    Camera& camera = world.World().CreateObject("Camera").AddComponent<Camera>();
    // A zero angle has a zero tangent, a zero near plane spoils the depth terms, and the far plane
    // lies behind the near one. Taken literally, these values lead to divisions by zero.
    camera.SetFieldOfView(0.0f);
    camera.SetNearClipPlane(0.0f);
    camera.SetFarClipPlane(-1.0f);
    Matrix4x4 p = camera.ProjectionMatrix();
    for (float v : p.m)
        EXPECT_TRUE(std::isfinite(v));
    Vector3 viewport = camera.WorldToViewportPoint({0.1f, 0.1f, 5});
    EXPECT_TRUE(std::isfinite(viewport.x) && std::isfinite(viewport.y));
}
} // namespace
