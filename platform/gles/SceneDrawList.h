// SceneDrawList: what one frame shows, read from the scene without touching GL: mesh renderers split into
// opaque (grouped by mesh for instancing) and transparent (back to front), live particles, world-space
// labels and the UI's draw items. The drawer turns it into GL calls; tests and benchmarks read it as is.
//
// The walk covers every active scene object once, handing each parent's world pose down as Transform
// composes it. Pointers inside the lists are valid until the world next changes.
#pragma once

#include "platform/camera/Matrix4x4.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/ui/UiDrawItem.h"

#include <cstdint>
#include <vector>

namespace platform
{
class Camera;
class MeshRenderer;
class ModelLibrary;
struct Model;
class SceneObject;
class World;

// Per instance, exactly as the mesh shader reads it.
struct MeshInstanceData
{
    float model[16];       // column-major model matrix
    float normalMatrix[9]; // column-major: rotation over scale, turns object normals into world normals
    float color[4];
};

struct MeshDraw
{
    PrimitiveKind kind = PrimitiveKind::Box;
    const Model* model = nullptr; // drawn in place of the primitive when set
    bool mirrored = false;        // an odd number of negative scales turns the faces' winding over
    float depth = 0.0f;           // distance in front of the camera along its view direction
    std::uint64_t objectId = 0;
    MeshInstanceData instance{};
};

// One effect's live particles: a slice of Particles(), at the effect's distance from the camera, with how
// they are drawn. Alpha-blended effects list their particles farthest first, additive ones oldest first.
struct ParticleGroup
{
    size_t first = 0;
    size_t count = 0;
    float depth = 0.0f;
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleSprite sprite = ParticleSprite::Disc;
};

class SceneDrawList
{
public:
    // Rebuilds every list from the scene; `camera` (may be null) gives the view for sorting.
    void Collect(World& world, const Camera* camera);

    // Opaque meshes ordered by (kind, model, mirrored), nearest first within each run.
    const std::vector<MeshDraw>& Opaque() const { return m_Opaque; }
    // Transparent meshes farthest first; equal depths keep creation order.
    const std::vector<MeshDraw>& Transparent() const { return m_Transparent; }
    const std::vector<ParticleView>& Particles() const { return m_Particles; }
    // The particles effect by effect, in scene order (the effects on one object in their order there).
    const std::vector<ParticleGroup>& ParticleGroups() const { return m_ParticleGroups; }
    // Distance in front of the camera along its view direction (negative behind it).
    float DepthOf(Vector3 world) const { return Vector3::Dot(world - m_ViewPosition, m_ViewForward); }
    const std::vector<UiWorldLabel>& WorldLabels() const { return m_WorldLabels; }
    // Canvas images and labels back to front, as the UI system gives them.
    const std::vector<UiDrawItem>& UiItems() const { return m_UiItems; }

    // The colour a renderer without a material is drawn in, so the missing material shows.
    static constexpr Color kMissingMaterialColor{1.0f, 0.0f, 1.0f, 1.0f};

private:
    struct Pose
    {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
    };
    void Walk(const SceneObject& object, const Pose& parent);
    void AddMesh(const MeshRenderer& renderer, const Pose& pose);

    double m_Now = 0.0;               // game time of the frame, for debris shrinking away
    ModelLibrary* m_Models = nullptr; // the world's, for renderers that name a model
    Vector3 m_ViewPosition;
    Vector3 m_ViewForward = Vector3::Forward();
    std::vector<MeshDraw> m_Opaque;
    std::vector<MeshDraw> m_Transparent;
    std::vector<ParticleView> m_Particles;
    std::vector<ParticleView> m_EffectParticles; // one effect's particles, reused
    std::vector<ParticleGroup> m_ParticleGroups;
    std::vector<UiWorldLabel> m_WorldLabels;
    std::vector<UiDrawItem> m_UiItems;
};
} // namespace platform
