// Primitive meshes: sizes, counts, index bounds, unit normals, outward winding and closed surfaces.
#include "platform/math/Mathf.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <tuple>

using namespace platform;

namespace
{
// Checks the generated primitive meshes against tables of expected figures and against geometry
// computed from their own triangles. The first suite covers all six tabulated kinds: counts,
// bounds, index range, normals and winding. The second takes only the solid kinds and proves them
// closed by pairing edges and summing a signed volume. Plain tests then cover roundness, the
// facing of the flat shapes and the sharing of one mesh per kind.
struct MeshCase
{
    const char* name;
    PrimitiveKind kind;
    // Stored vertices, not distinct positions. A box has 8 corners, each needing a normal for
    // three faces, which makes 24.
    size_t vertices;
    size_t triangles;
    Vector3 boundsMin;
    Vector3 boundsMax;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const MeshCase& c, std::ostream* os)
{
    *os << c.name;
}

const float kPi = Mathf::PI;
// clang-format off
const MeshCase kMeshes[] = {
    {"Box",      PrimitiveKind::Box,      24,  12,  {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"Sphere",   PrimitiveKind::Sphere,   425, 720, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"Cylinder", PrimitiveKind::Cylinder, 102, 96,  {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {"Capsule",  PrimitiveKind::Capsule,  450, 768, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {"Plane",    PrimitiveKind::Plane,    4,   2,   {-0.5f, 0.0f, -0.5f},  {0.5f, 0.0f, 0.5f}},
    {"Quad",     PrimitiveKind::Quad,     4,   2,   {-0.5f, -0.5f, 0.0f},  {0.5f, 0.5f, 0.0f}},
};

struct ClosedCase
{
    const char* name;
    PrimitiveKind kind;
    float volume; // the faceted round shapes enclose a little less than the true ones
    float tolerance;
};

// Expected volumes follow from a radius of 0.5. The sphere is 4/3 * pi * 0.125 = pi / 6, the
// cylinder of height 2 is pi * 0.25 * 2, and the capsule is a cylinder of height 1 plus one whole
// sphere. Plane and Quad are absent because they enclose nothing.
const ClosedCase kClosed[] = {
    {"Box",      PrimitiveKind::Box,      1.0f,                  1e-5f},
    {"Sphere",   PrimitiveKind::Sphere,   kPi / 6,               0.02f},
    {"Cylinder", PrimitiveKind::Cylinder, kPi * 0.5f,            0.02f},
    {"Capsule",  PrimitiveKind::Capsule,  kPi * 0.25f + kPi / 6, 0.03f},
};
// clang-format on

void PrintTo(const ClosedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase>
{
protected:
    // Refers to the shared mesh without copying it. GetParam is already usable here, as the
    // parameter is set before the fixture is constructed.
    const Mesh& mesh = PrimitiveMesh(GetParam().kind);

    // Each triangle takes three consecutive indices, so corner 1 of triangle 2 is read through
    // indices[7].
    Vector3 Corner(size_t triangle, int corner) const
    {
        return mesh.vertices[mesh.indices[triangle * 3 + corner]];
    }
    // Direction follows the winding and length is twice the triangle's area, so a collapsed
    // triangle gives zero. It is deliberately not a unit vector.
    Vector3 FaceCross(size_t t) const
    {
        return Vector3::Cross(Corner(t, 1) - Corner(t, 0), Corner(t, 2) - Corner(t, 0));
    }
};

void ExpectNear(Vector3 a, Vector3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST_P(PrimitiveMeshTest, CountsBoundsAndIndicesFit)
{
    const MeshCase& c = GetParam();
    EXPECT_EQ(mesh.vertices.size(), c.vertices);
    EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    EXPECT_EQ(mesh.TriangleCount(), c.triangles);
    // ASSERT stops at the first index out of range.
    for (std::uint32_t i : mesh.indices)
        ASSERT_LT(i, mesh.vertices.size());
    ExpectNear(mesh.boundsMin, c.boundsMin, "bounds min");
    ExpectNear(mesh.boundsMax, c.boundsMax, "bounds max");
}

TEST_P(PrimitiveMeshTest, NormalsAreUnitAndTrianglesFaceOutwards)
{
    for (const Vector3& n : mesh.normals)
        ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-5f);
    for (size_t t = 0; t < mesh.TriangleCount(); ++t)
    {
        Vector3 face = FaceCross(t);
        ASSERT_GT(face.Magnitude(), 1e-7f) << "triangle " << t << " is degenerate";
        // Only the sign is tested: on round shapes the vertex normals lean away from the flat
        // face, so the directions agree without being equal.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(Vector3::Dot(face, mesh.normals[mesh.indices[t * 3 + k]]), 0.0f)
                << "triangle " << t << " winds against its normals";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveMeshTest, ::testing::ValuesIn(kMeshes),
                         [](const auto& tested) { return std::string(tested.param.name); });

class ClosedMeshTest : public ::testing::TestWithParam<ClosedCase>
{
};

TEST_P(ClosedMeshTest, IsWatertightAndEnclosesItsVolume)
{
    const ClosedCase& c = GetParam();
    const Mesh& mesh = PrimitiveMesh(c.kind);
    auto Corner = [&](size_t t, int k)
    { return mesh.vertices[mesh.indices[t * 3 + static_cast<size_t>(k)]]; };
    // Seams duplicate vertices, so edges are matched by position. Each undirected edge must be used by
    // exactly two triangles, once in each direction.
    using Key = std::tuple<float, float, float>;
    auto key = [](Vector3 v)
    {
        // Rounds to four decimals so that seam copies differing in their last bits share a key:
        // 0.500004 becomes 5000.04, then 5000, then 0.5. Adding 0.0f turns a negative zero into a
        // positive one.
        auto q = [](float f) { return std::round(f * 1e4f) / 1e4f + 0.0f; };
        return Key{q(v.x), q(v.y), q(v.z)};
    };
    std::map<std::pair<Key, Key>, int> directed;
    double volume = 0.0;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t)
    {
        // The modulo closes the loop, giving the edges 0 to 1, 1 to 2 and 2 to 0, each counted in
        // its direction of travel.
        for (int k = 0; k < 3; ++k)
            ++directed[{key(Corner(t, k)), key(Corner(t, (k + 1) % 3))}];
        // Signed volume of the tetrahedron between the origin and this triangle. Over a closed
        // surface the parts outside cancel, leaving the enclosed volume, which is negative if the
        // winding faces inwards.
        volume += Vector3::Dot(Corner(t, 0), Vector3::Cross(Corner(t, 1), Corner(t, 2))) / 6.0;
    }
    for (const auto& [edge, count] : directed)
    {
        ASSERT_EQ(count, 1) << "an edge is walked twice the same way";
        // Neighbouring triangles with the same winding walk their common edge in opposite
        // directions, so a missing reverse means a hole or a flipped neighbour.
        auto reverse = directed.find({edge.second, edge.first});
        ASSERT_NE(reverse, directed.end()) << "an edge has a triangle on one side only";
    }
    EXPECT_NEAR(volume, c.volume, c.tolerance) << "positive: the winding faces out";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClosedMeshTest, ::testing::ValuesIn(kClosed),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(PrimitiveMesh, RoundShapesKeepTheirVerticesOnTheSurface)
{
    for (const Vector3& v : PrimitiveMesh(PrimitiveKind::Sphere).vertices)
        ASSERT_NEAR(v.Magnitude(), 0.5f, 1e-5f);
    for (const Vector3& v : PrimitiveMesh(PrimitiveKind::Capsule).vertices)
    {
        // Distance from the segment between the two end centres at y = -0.5 and 0.5.
        Vector3 nearest{0, std::clamp(v.y, -0.5f, 0.5f), 0};
        // The pole at y = 1 clamps to 0.5 and is 0.5 away; a vertex on the straight side is
        // measured from the axis at its own height.
        ASSERT_NEAR(Vector3::Distance(v, nearest), 0.5f, 1e-5f);
    }
}

TEST(PrimitiveMesh, FlatShapesFaceTheDocumentedWay)
{
    for (const Vector3& n : PrimitiveMesh(PrimitiveKind::Plane).normals)
        EXPECT_EQ(n, Vector3::Up());
    for (const Vector3& n : PrimitiveMesh(PrimitiveKind::Quad).normals)
        EXPECT_EQ(n, Vector3::Back()) << "towards a camera looking along +z";
}

TEST(PrimitiveMesh, RenderersShareOneMeshPerKindAndSurviveABadKind)
{
    // Compares addresses, so equal but separately built meshes would fail. The value 42 must yield
    // the Box mesh object itself, not a copy.
    EXPECT_EQ(&PrimitiveMesh(PrimitiveKind::Sphere), &PrimitiveMesh(PrimitiveKind::Sphere));
    EXPECT_EQ(&PrimitiveMesh(static_cast<PrimitiveKind>(42)), &PrimitiveMesh(PrimitiveKind::Box));
}
} // namespace
