// Primitive meshes made in code, centred on the object's origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 2 along y (flat caps)
//   Capsule   diameter 1, height 2 along y (round ends)
//   Plane     1 x 1 in x and z, facing +y
//   Quad      1 x 1 in x and y, facing -z (towards a camera that looks along +z)
#pragma once

#include "platform/object/Serialization.h"
#include "platform/render/Mesh.h"

#include <utility>

namespace platform
{
enum class PrimitiveKind
{
    Box,
    Sphere,
    Cylinder,
    Capsule,
    Plane,
    Quad,
};

template <> struct EnumNames<PrimitiveKind>
{
    static constexpr bool available = true;
    static constexpr std::pair<PrimitiveKind, const char*> values[] = {
        {PrimitiveKind::Box, "Box"},           {PrimitiveKind::Sphere, "Sphere"},
        {PrimitiveKind::Cylinder, "Cylinder"}, {PrimitiveKind::Capsule, "Capsule"},
        {PrimitiveKind::Plane, "Plane"},       {PrimitiveKind::Quad, "Quad"},
    };
};

// Builds the mesh of a kind afresh.
Mesh BuildPrimitiveMesh(PrimitiveKind kind);
// The mesh of a kind, built once for the process and shared by every renderer (never changes).
const Mesh& PrimitiveMesh(PrimitiveKind kind);
} // namespace platform
