// MeshRenderer: draws one primitive mesh with its materials (one material per mesh; extra materials are
// kept for the game to colour but the primitives have a single surface).
//
// Stored: "mesh": "Box" (Box, Sphere, Cylinder, Capsule, Plane, Quad) and "materials": a list whose
// entries are "$Name" (a shared MaterialAsset) or inline {"name", "color", "transparent"}.
#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Renderer.h"

namespace platform
{
class MeshRenderer final : public Renderer
{
public:
    PrimitiveKind Kind() const { return m_Mesh; }
    void SetKind(PrimitiveKind kind) { m_Mesh = kind; }
    // The primitive's geometry, shared by every renderer of that kind.
    const Mesh& GetMesh() const { return PrimitiveMesh(m_Mesh); }

    template <class B> static void Reflect(B& t)
    {
        t.Field("mesh", &MeshRenderer::m_Mesh);
        t.Field("materials", &MeshRenderer::m_Materials);
    }

private:
    PrimitiveKind m_Mesh = PrimitiveKind::Box;
};
} // namespace platform
