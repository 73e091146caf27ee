// SceneDrawList: one walk over the scene, then the sorts the drawer relies on.
#include "platform/gles/SceneDrawList.h"

#include "platform/camera/Camera.h"
#include "platform/effects/Fragment.h"
#include "platform/loop/Time.h"
#include "platform/object/SceneObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/object/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace platform
{
namespace
{
// Every component of every object is looked at: an exact type match (both types are final) is a pointer
// compare where a dynamic_cast searches the class tree.
template <class T> const TypeInfo* TypeOf()
{
    static const TypeInfo* type = &TypeRegistry::Global().Ensure<T>();
    return type;
}

// The bone a skinned model's part follows: the first object of that name below the renderer's, depth first.
const Transform* FindBone(const Transform& under, const std::string& name)
{
    for (const Transform* child : under.Children())
    {
        if (child->Object().Name() == name)
            return child;
        if (const Transform* deeper = FindBone(*child, name))
            return deeper;
    }
    return nullptr;
}

float SafeInverse(float v)
{
    return v == 0.0f ? 0.0f : 1.0f / v;
}

void FillInstance(MeshInstanceData& out, Vector3 position, Quaternion rotation, Vector3 scale, Color color)
{
    const Matrix4x4 model = Matrix4x4::TRS(position, rotation, scale);
    std::copy(model.m.begin(), model.m.end(), out.model);
    const Matrix4x4 r = Matrix4x4::Rotate(rotation);
    const float inverse[3] = {SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out.normalMatrix[column * 3 + row] = r.Get(row, column) * inverse[column];
    out.color[0] = color.r;
    out.color[1] = color.g;
    out.color[2] = color.b;
    out.color[3] = color.a;
}
} // namespace

void SceneDrawList::Collect(World& world, const Camera* camera)
{
    m_Opaque.clear();
    m_Transparent.clear();
    m_Particles.clear();
    m_ParticleGroups.clear();
    m_WorldLabels.clear();
    m_UiItems.clear();
    const auto* time = world.FindService<Time>();
    m_Now = time ? time->GameTime() : 0.0;
    m_Models = world.FindService<ModelLibrary>();
    if (camera)
    {
        const Transform& t = camera->GetTransform();
        m_ViewPosition = t.Position();
        m_ViewForward = t.Forward();
    }

    for (const SceneObject* root : world.RootObjects())
        Walk(*root, Pose{});

    std::stable_sort(m_Opaque.begin(), m_Opaque.end(),
                     [](const MeshDraw& a, const MeshDraw& b)
                     {
                         if (a.kind != b.kind)
                             return a.kind < b.kind;
                         const int modelA = a.model ? a.model->index : -1;
                         const int modelB = b.model ? b.model->index : -1;
                         if (modelA != modelB)
                             return modelA < modelB;
                         if (a.mirrored != b.mirrored)
                             return b.mirrored;
                         return a.depth <
                                b.depth; // near first: hidden pixels fail the depth test before shading
                     });
    std::stable_sort(m_Transparent.begin(), m_Transparent.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });

    if (UiSystem* ui = world.FindService<UiSystem>())
    {
        ui->CollectWorldLabels(m_WorldLabels);
        ui->CollectDrawItems(m_UiItems);
    }
}

void SceneDrawList::Walk(const SceneObject& object, const Pose& parent)
{
    if (!object.ActiveInHierarchy())
        return;
    const Transform& t = object.GetTransform();
    Pose here;
    here.position = parent.position + parent.rotation * Vector3::Scale(parent.scale, t.LocalPosition());
    here.rotation = parent.rotation * t.LocalRotation();
    here.scale = Vector3::Scale(parent.scale, t.LocalScale());

    for (const auto& c : object.Components())
    {
        if (&c->Type() == TypeOf<MeshRenderer>())
        {
            const auto& renderer = static_cast<const MeshRenderer&>(*c);
            if (renderer.IsVisible())
                AddMesh(renderer, here);
        }
        else if (&c->Type() == TypeOf<ParticleEffect>())
        {
            const auto& effect = static_cast<const ParticleEffect&>(*c);
            if (!effect.IsActiveAndEnabled() || effect.ParticleCount() == 0)
                continue;
            effect.ReadParticles(m_EffectParticles);
            // Alpha particles cover what they are drawn over: the farthest go first, so a near puff of
            // smoke is never hidden by one behind it. Additive ones add up alike in any order.
            if (effect.Blend() == ParticleBlend::Alpha)
                std::stable_sort(m_EffectParticles.begin(), m_EffectParticles.end(),
                                 [this](const ParticleView& a, const ParticleView& b)
                                 { return DepthOf(a.position) > DepthOf(b.position); });
            m_ParticleGroups.push_back({m_Particles.size(), m_EffectParticles.size(), DepthOf(here.position),
                                        effect.Blend(), effect.Sprite()});
            m_Particles.insert(m_Particles.end(), m_EffectParticles.begin(), m_EffectParticles.end());
        }
    }
    for (const Transform* child : t.Children())
        Walk(child->Object(), here);
}

void SceneDrawList::AddMesh(const MeshRenderer& renderer, const Pose& pose)
{
    const Material* material = renderer.DrawnMaterial(0);
    Color color = material ? material->GetColor() : kMissingMaterialColor;
    const bool transparent = material && material->IsTransparent();
    if (!transparent)
        color.a = 1.0f;
    else if (!(color.a > 0.0f))
        return;

    // A renderer finds its model once; the load has checked that the content holds it.
    if (!renderer.ModelName().empty() && !renderer.ModelLookedUp() && m_Models)
    {
        std::string problem;
        renderer.SetModel(m_Models->Find(renderer.ModelName(), problem));
    }
    const Mesh& mesh = renderer.GetMesh();
    const Vector3 localCentre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    const Vector3 centre = pose.position + pose.rotation * Vector3::Scale(pose.scale, localCentre);

    // Loose debris is drawn smaller than its body and shrinks away before it goes (looks only).
    Vector3 scale = pose.scale;
    if (const auto* fragment = renderer.Object().GetComponent<Fragment>(); fragment && fragment->IsLoose())
    {
        const float share = fragment->DrawScaleAt(m_Now);
        if (!(share > 0.0f))
            return;
        scale = scale * share;
    }

    // A skinned model: each part at the pose of the bone object named after its joint, so the figure's
    // animation moves its limbs; a part whose bone is missing stays where the bind pose puts it.
    if (const Model* model = renderer.GetModel(); model && !model->parts.empty())
    {
        for (const ModelPart& part : model->parts)
        {
            Vector3 at = pose.position + pose.rotation * Vector3::Scale(pose.scale, part.bindPosition);
            Quaternion turn = pose.rotation;
            if (const Transform* bone = FindBone(renderer.Object().GetTransform(), part.joint))
            {
                at = bone->Position();
                turn = bone->Rotation();
            }
            MeshDraw draw;
            draw.kind = renderer.Kind();
            draw.model = &part.geometry;
            draw.mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0.0f;
            draw.depth = DepthOf(at);
            draw.objectId = renderer.Object().Id();
            FillInstance(draw.instance, at, turn, scale, color);
            (transparent ? m_Transparent : m_Opaque).push_back(draw);
        }
        return;
    }

    MeshDraw draw;
    draw.kind = renderer.Kind();
    draw.model = renderer.GetModel();
    draw.mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0.0f;
    draw.depth = DepthOf(centre);
    draw.objectId = renderer.Object().Id();
    FillInstance(draw.instance, pose.position, pose.rotation, scale, color);
    (transparent ? m_Transparent : m_Opaque).push_back(draw);
}
} // namespace platform
