// MeshRenderer: draws one primitive mesh with its materials (one material per mesh; extra materials are
// kept for the game to colour but the primitives have a single surface).
//
// Stored: "mesh": "Box" (Box, Sphere, Cylinder, Capsule, Plane, Quad), optionally "model": "Name" (a model of
// the content, content/models/<Name>.glb, drawn in place of the primitive: it is made to the primitive's
// size, so the object's scale fits it as it fits the primitive) and "materials": a list whose entries are
// "$Name" (a shared MaterialAsset) or inline {"name", "color", "transparent"}. A model's own colours are
// tinted by the material's colour and take its transparency.
#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/Model.h"
#include "platform/render/ModelRef.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Renderer.h"

#include <string>

namespace platform
{
class MeshRenderer final : public Renderer
{
public:
    PrimitiveKind Kind() const { return m_Mesh; }
    void SetKind(PrimitiveKind kind) { m_Mesh = kind; }
    // The model it names ("" for none), and the model once found (null until then, or when it cannot be).
    const std::string& ModelName() const { return m_ModelName.name; }
    void SetModelName(std::string name)
    {
        m_ModelName.name = std::move(name);
        m_Model = nullptr;
        m_ModelLooked = false;
    }
    const Model* GetModel() const { return m_Model; }
    // Whether the model was looked up already (by the drawer, once per renderer).
    bool ModelLookedUp() const { return m_ModelLooked; }
    void SetModel(const Model* model) const
    {
        m_Model = model;
        m_ModelLooked = true;
    }
    // The geometry it draws: its model's when it has one, else its primitive's (shared by every renderer of
    // that kind).
    const Mesh& GetMesh() const { return m_Model ? m_Model->mesh : PrimitiveMesh(m_Mesh); }

    template <class B> static void Reflect(B& t)
    {
        t.Field("mesh", &MeshRenderer::m_Mesh);
        t.Field("model", &MeshRenderer::m_ModelName);
        t.Field("materials", &MeshRenderer::m_Materials);
    }

private:
    PrimitiveKind m_Mesh = PrimitiveKind::Box;
    ModelRef m_ModelName;
    // Looked up from the world's model library when first drawn; not stored.
    mutable const Model* m_Model = nullptr;
    mutable bool m_ModelLooked = false;
};
} // namespace platform
