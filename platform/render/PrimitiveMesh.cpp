// Primitive mesh generation: boxes and quads from flat faces, round shapes from rings of vertices.
#include "platform/render/PrimitiveMesh.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform
{
namespace
{
constexpr int kSegments = 24; // around the y axis
constexpr int kRings = 16;    // pole to pole; even, so a capsule splits at a ring

std::uint32_t NextIndex(const Mesh& mesh)
{
    return static_cast<std::uint32_t>(mesh.vertices.size());
}

void AddVertex(Mesh& mesh, Vector3 position, Vector3 normal)
{
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
}

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat 1 x 1 square around `centre` spanned by u and v, facing Cross(u, v).
void AddSquare(Mesh& mesh, Vector3 centre, Vector3 u, Vector3 v)
{
    Vector3 normal = Vector3::Cross(u, v);
    std::uint32_t first = NextIndex(mesh);
    AddVertex(mesh, centre - u * 0.5f - v * 0.5f, normal);
    AddVertex(mesh, centre + u * 0.5f - v * 0.5f, normal);
    AddVertex(mesh, centre + u * 0.5f + v * 0.5f, normal);
    AddVertex(mesh, centre - u * 0.5f + v * 0.5f, normal);
    AddTriangle(mesh, first, first + 1, first + 2);
    AddTriangle(mesh, first, first + 2, first + 3);
}

void BuildBox(Mesh& mesh)
{
    const std::array<Vector3, 3> axes = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (size_t i = 0; i < 3; ++i)
    {
        // Cross(axes[i+1], axes[i+2]) = axes[i]; swapping them faces the opposite side.
        Vector3 a = axes[i], u = axes[(i + 1) % 3], v = axes[(i + 2) % 3];
        AddSquare(mesh, a * 0.5f, u, v);
        AddSquare(mesh, a * -0.5f, v, u);
    }
}

// Unit direction on the sphere at polar angle theta (0 = +y) and azimuth phi (0 = +x, growing towards +z).
Vector3 SphereDirection(float theta, float phi)
{
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

struct Ring
{
    float y;      // height of the ring's centre
    float radius; // of the ring
    float theta;  // polar angle of its normals
};

// Rings from top to bottom joined by quads. A quad (a, b, c, d) runs a -> b down and a -> d around;
// (a, c, b) and (a, d, c) then face outwards. Triangles that would collapse at a pole are left out.
void JoinRings(Mesh& mesh, const std::vector<std::uint32_t>& ringStarts, const std::vector<bool>& isPole)
{
    for (size_t r = 0; r + 1 < ringStarts.size(); ++r)
        for (std::uint32_t s = 0; s < kSegments; ++s)
        {
            std::uint32_t a = ringStarts[r] + s, d = a + 1;
            std::uint32_t b = ringStarts[r + 1] + s, c = b + 1;
            if (!isPole[r + 1])
                AddTriangle(mesh, a, c, b);
            if (!isPole[r])
                AddTriangle(mesh, a, d, c);
        }
}

// Rings of a sphere of radius 0.5; the upper half lifted by `halfGap`, the lower half lowered by it
// (a capsule), with the equator ring doubled so the straight part between has its own vertices.
void BuildRoundBody(Mesh& mesh, float halfGap)
{
    std::vector<Ring> rings;
    for (int i = 0; i <= kRings; ++i)
    {
        float theta = Mathf::PI * static_cast<float>(i) / static_cast<float>(kRings);
        float lift = i < kRings / 2 ? halfGap : (i > kRings / 2 ? -halfGap : 0.0f);
        Ring ring{0.5f * std::cos(theta) + lift, 0.5f * std::sin(theta), theta};
        if (i == kRings / 2 && halfGap > 0.0f)
        {
            rings.push_back({halfGap, 0.5f, theta});
            ring.y = -halfGap;
        }
        rings.push_back(ring);
    }
    std::vector<std::uint32_t> starts;
    std::vector<bool> isPole;
    for (size_t r = 0; r < rings.size(); ++r)
    {
        starts.push_back(NextIndex(mesh));
        bool pole = r == 0 || r + 1 == rings.size();
        isPole.push_back(pole);
        for (int s = 0; s <= kSegments; ++s)
        {
            float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(kSegments);
            Vector3 n =
                pole ? (r == 0 ? Vector3::Up() : Vector3::Down()) : SphereDirection(rings[r].theta, phi);
            // At the poles the ring has no radius; exact points keep the pole vertices identical.
            Vector3 p =
                pole ? Vector3{0.0f, rings[r].y, 0.0f}
                     : Vector3{rings[r].radius * std::cos(phi), rings[r].y, rings[r].radius * std::sin(phi)};
            AddVertex(mesh, p, n);
        }
    }
    JoinRings(mesh, starts, isPole);
}

void AddCap(Mesh& mesh, float y, bool top)
{
    Vector3 normal = top ? Vector3::Up() : Vector3::Down();
    std::uint32_t centre = NextIndex(mesh);
    AddVertex(mesh, {0.0f, y, 0.0f}, normal);
    for (int s = 0; s <= kSegments; ++s)
    {
        float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(kSegments);
        AddVertex(mesh, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, normal);
    }
    for (std::uint32_t s = 0; s < kSegments; ++s)
    {
        std::uint32_t p = centre + 1 + s;
        if (top)
            AddTriangle(mesh, centre, p + 1, p);
        else
            AddTriangle(mesh, centre, p, p + 1);
    }
}

void BuildCylinder(Mesh& mesh)
{
    std::vector<std::uint32_t> starts;
    for (float y : {1.0f, -1.0f})
    {
        starts.push_back(NextIndex(mesh));
        for (int s = 0; s <= kSegments; ++s)
        {
            float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(kSegments);
            AddVertex(mesh, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)},
                      {std::cos(phi), 0.0f, std::sin(phi)});
        }
    }
    JoinRings(mesh, starts, {false, false});
    AddCap(mesh, 1.0f, true);
    AddCap(mesh, -1.0f, false);
}

void ComputeBounds(Mesh& mesh)
{
    if (mesh.vertices.empty())
        return;
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front();
    for (const Vector3& v : mesh.vertices)
    {
        mesh.boundsMin = {std::min(mesh.boundsMin.x, v.x), std::min(mesh.boundsMin.y, v.y),
                          std::min(mesh.boundsMin.z, v.z)};
        mesh.boundsMax = {std::max(mesh.boundsMax.x, v.x), std::max(mesh.boundsMax.y, v.y),
                          std::max(mesh.boundsMax.z, v.z)};
    }
}
} // namespace

Mesh BuildPrimitiveMesh(PrimitiveKind kind)
{
    Mesh mesh;
    switch (kind)
    {
    case PrimitiveKind::Box:
        BuildBox(mesh);
        break;
    case PrimitiveKind::Sphere:
        BuildRoundBody(mesh, 0.0f);
        break;
    case PrimitiveKind::Cylinder:
        BuildCylinder(mesh);
        break;
    case PrimitiveKind::Capsule:
        BuildRoundBody(mesh, 0.5f);
        break;
    case PrimitiveKind::Plane:
        // Cross(forward, right) = up.
        AddSquare(mesh, Vector3::Zero(), Vector3::Forward(), Vector3::Right());
        break;
    case PrimitiveKind::Quad:
        // Cross(up, right) = back (-z).
        AddSquare(mesh, Vector3::Zero(), Vector3::Up(), Vector3::Right());
        break;
    }
    ComputeBounds(mesh);
    return mesh;
}

const Mesh& PrimitiveMesh(PrimitiveKind kind)
{
    static const std::array<Mesh, 6> meshes = {
        BuildPrimitiveMesh(PrimitiveKind::Box),      BuildPrimitiveMesh(PrimitiveKind::Sphere),
        BuildPrimitiveMesh(PrimitiveKind::Cylinder), BuildPrimitiveMesh(PrimitiveKind::Capsule),
        BuildPrimitiveMesh(PrimitiveKind::Plane),    BuildPrimitiveMesh(PrimitiveKind::Quad),
    };
    size_t index = static_cast<size_t>(kind);
    // A kind read from a damaged file as a bare number may be out of range: draw a box rather than crash.
    return index < meshes.size() ? meshes[index] : meshes[0];
}
} // namespace platform
