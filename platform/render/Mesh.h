// Mesh: triangle geometry for the drawer: positions, unit normals per vertex and triangle indices.
//
// Winding: Cross(b - a, c - a) of each triangle (a, b, c) points out of the surface. Our world is
// left-handed, so front faces appear clockwise on screen: the drawer culls with glFrontFace(GL_CW).
#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace platform
{
struct Mesh
{
    std::vector<Vector3> vertices;      // object space
    std::vector<Vector3> normals;       // one per vertex, unit length
    std::vector<std::uint32_t> indices; // three per triangle, into vertices
    Vector3 boundsMin;                  // axis-aligned box around the vertices
    Vector3 boundsMax;

    size_t TriangleCount() const { return indices.size() / 3; }
};
} // namespace platform
