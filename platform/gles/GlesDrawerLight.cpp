// GlesDrawer's light: the frame's sun, sky and fog as the main camera's Atmosphere sets them, and the shadow
// pass that draws the casters near the view into the shadow map before the frame is drawn.
#include "platform/camera/Camera.h"
#include "platform/gles/GlesDrawer.h"
#include "platform/gles/GlesShaders.h"
#include "platform/log/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Model.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
constexpr GLint kShadowUnit = 1; // the sprites keep unit 0
constexpr float kNormalOffsetTexels = 1.5f;

Vector3 Rgb(Color c, float scale = 1.0f)
{
    return {c.r * scale, c.g * scale, c.b * scale};
}

float FarthestVertex(const Mesh& mesh)
{
    float farthest = 0.0f;
    for (const Vector3& v : mesh.vertices)
        farthest = std::max(farthest, v.Magnitude());
    return farthest;
}

// The largest stretch of a model matrix's axes: how far it can carry a unit of the mesh from its origin.
float LargestScale(const MeshInstanceData& instance)
{
    float largest = 0.0f;
    for (int c = 0; c < 3; ++c)
    {
        const float* axis = &instance.model[c * 4];
        largest = std::max(largest, Vector3{axis[0], axis[1], axis[2]}.Magnitude());
    }
    return largest;
}

// How far from its origin a model's mesh reaches, from its bounding box: a cheap bound that never falls
// short.
float BoundsReach(const Mesh& mesh)
{
    const Vector3 far{std::max(std::abs(mesh.boundsMin.x), std::abs(mesh.boundsMax.x)),
                      std::max(std::abs(mesh.boundsMin.y), std::abs(mesh.boundsMax.y)),
                      std::max(std::abs(mesh.boundsMin.z), std::abs(mesh.boundsMax.z))};
    return far.Magnitude();
}
} // namespace

void GlesDrawer::BuildShadows()
{
    for (size_t k = 0; k < m_MeshRadius.size(); ++k)
        m_MeshRadius[k] = FarthestVertex(PrimitiveMesh(static_cast<PrimitiveKind>(k)));
    const GLuint mesh = m_MeshProgram.Id();
    m_MeshLight = LightUniforms{m_MeshProgram.Uniform(m_Gl, "u_ToLight"),
                                m_MeshProgram.Uniform(m_Gl, "u_LightColor"),
                                m_MeshProgram.Uniform(m_Gl, "u_SkyAmbient"),
                                m_MeshProgram.Uniform(m_Gl, "u_GroundAmbient"),
                                m_MeshProgram.Uniform(m_Gl, "u_ShadowStrength"),
                                m_MeshProgram.Uniform(m_Gl, "u_ShadowMap"),
                                m_MeshProgram.Uniform(m_Gl, "u_ShadowMatrix"),
                                m_MeshProgram.Uniform(m_Gl, "u_ShadowNormalOffset"),
                                m_MeshProgram.Uniform(m_Gl, "u_CameraPosition"),
                                m_MeshProgram.Uniform(m_Gl, "u_FogColor"),
                                m_MeshProgram.Uniform(m_Gl, "u_Fog")};
    // The shadow sampler stays on its own unit for good: WebGL refuses a draw whose shadow sampler and
    // colour sampler share a unit, even where the shader never reads the shadow.
    m_Gl.useProgram(mesh);
    m_Gl.uniform1i(m_MeshLight.shadowMap, kShadowUnit);
    m_Gl.useProgram(0);

    // Without a shadow map the scene is still drawn, lit, only without shadows.
    std::string error;
    if (!m_ShadowProgram.Build(m_Gl, "shadow", shaders::kMeshVertex, shaders::kShadowFragment, error) ||
        !m_Shadow.Create(m_Gl, ShadowMap::kSize, error))
    {
        m_ShadowProgram.Release(m_Gl);
        m_Shadow.Release(m_Gl);
        while (m_Gl.getError() != GL_NO_ERROR)
        {
        }
        Log::Warning("the drawer draws without shadows: " + error);
        return;
    }
    m_ShadowViewProjection = m_ShadowProgram.Uniform(m_Gl, "u_ViewProjection");
}

void GlesDrawer::ChooseLight(const Camera* camera)
{
    const Atmosphere* atmosphere = camera ? camera->Object().GetComponent<Atmosphere>() : nullptr;
    if (atmosphere && !atmosphere->IsActiveAndEnabled())
        atmosphere = nullptr;
    m_CameraPosition = camera ? camera->GetTransform().Position() : Vector3::Zero();
    if (!atmosphere)
    {
        // White light, no shadow, no fog: the scene as plain as it is made.
        const Vector3 toLight = kToLight.Normalized();
        const Vector3 ambient{kAmbient, kAmbient, kAmbient};
        const float sun = 1.0f - kAmbient;
        m_Light = FrameLight{toLight,
                             camera ? camera->BackgroundColor() : Color::Black(),
                             {sun, sun, sun},
                             ambient,
                             ambient,
                             Vector3::Zero(),
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f};
        return;
    }
    const Color sky = atmosphere->SkyColor();
    m_Light = FrameLight{atmosphere->ToLight(),
                         Color{sky.r, sky.g, sky.b, 1.0f},
                         Rgb(atmosphere->LightColor(), atmosphere->LightIntensity()),
                         Rgb(sky, atmosphere->Ambient()),
                         Rgb(atmosphere->GroundColor(), atmosphere->Ambient()),
                         Rgb(sky),
                         atmosphere->ShadowStrength(),
                         atmosphere->ShadowDistance(),
                         atmosphere->FogStart(),
                         1.0f / atmosphere->FogLength()};
}

void GlesDrawer::GatherShadowCasters(const Camera& camera)
{
    if (!m_Shadow.IsReady() || !(m_Light.shadowStrength > 0.0f))
        return;
    m_ShadowFrame = ShadowMap::Fit(camera, m_Light.toLight, m_Light.shadowDistance, m_Shadow.Size());
    // Only what can throw a shadow into the box; grouped by mesh (the pass culls no faces, so a mirrored
    // instance draws with the rest), one instanced draw per mesh.
    m_Casters.clear();
    for (const MeshDraw& d : m_List.Opaque())
    {
        const Vector3 at{d.instance.model[12], d.instance.model[13], d.instance.model[14]};
        const float reach = d.model ? BoundsReach(d.model->mesh) : m_MeshRadius[static_cast<size_t>(d.kind)];
        const float radius = reach * LargestScale(d.instance);
        if (m_ShadowFrame.Touches(at, radius))
            m_Casters.push_back(d);
    }
    std::stable_sort(m_Casters.begin(), m_Casters.end(),
                     [](const MeshDraw& a, const MeshDraw& b)
                     {
                         const int modelA = a.model ? a.model->index : -1;
                         const int modelB = b.model ? b.model->index : -1;
                         return a.kind != b.kind ? a.kind < b.kind : modelA < modelB;
                     });
    for (MeshDraw& d : m_Casters)
        d.mirrored = false;
    m_Stats.shadowCasters = static_cast<int>(m_Casters.size());
    m_ShadowFirst = m_Batches.size();
    const size_t base = AddInstances(m_Casters);
    const size_t steps = m_Steps.size();
    AddMeshRuns(Pass::OpaqueMeshes, m_Casters, 0, m_Casters.size(), base);
    // The runs are drawn by the shadow pass, not as a step of the frame.
    m_Steps.resize(steps);
    m_ShadowEnd = m_Batches.size();
}

void GlesDrawer::DrawShadowPass()
{
    if (m_ShadowEnd == m_ShadowFirst)
        return;
    GLint previous = 0;
    m_Gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    m_Gl.bindFramebuffer(GL_FRAMEBUFFER, m_Shadow.Framebuffer());
    m_Gl.viewport(0, 0, m_Shadow.Size(), m_Shadow.Size());
    m_Gl.depthMask(GL_TRUE);
    m_Gl.clearDepthf(1.0f);
    m_Gl.clear(GL_DEPTH_BUFFER_BIT);
    m_Gl.enable(GL_DEPTH_TEST);
    m_Gl.depthFunc(GL_LEQUAL);
    m_Gl.disable(GL_BLEND);
    // Both faces: thin and open meshes cast too, and the slope offset keeps lit faces off their own shadow.
    m_Gl.disable(GL_CULL_FACE);
    m_Gl.enable(GL_POLYGON_OFFSET_FILL);
    m_Gl.polygonOffset(1.5f, 2.0f);
    m_Gl.useProgram(m_ShadowProgram.Id());
    m_Gl.uniformMatrix4fv(m_ShadowViewProjection, 1, GL_FALSE, m_ShadowFrame.viewProjection.m.data());
    m_Gl.bindBuffer(GL_ARRAY_BUFFER, m_InstanceRing.Current());
    GLuint boundArray = 0;
    for (size_t b = m_ShadowFirst; b < m_ShadowEnd; ++b)
        DrawBatch(m_Batches[b], boundArray);
    m_Gl.bindVertexArray(0);
    m_Gl.disable(GL_POLYGON_OFFSET_FILL);
    m_Gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void GlesDrawer::SetLightUniforms()
{
    const FrameLight& l = m_Light;
    const LightUniforms& u = m_MeshLight;
    m_Gl.uniform3f(u.toLight, l.toLight.x, l.toLight.y, l.toLight.z);
    m_Gl.uniform3f(u.lightColor, l.lightColor.x, l.lightColor.y, l.lightColor.z);
    m_Gl.uniform3f(u.skyAmbient, l.skyAmbient.x, l.skyAmbient.y, l.skyAmbient.z);
    m_Gl.uniform3f(u.groundAmbient, l.groundAmbient.x, l.groundAmbient.y, l.groundAmbient.z);
    m_Gl.uniform3f(u.cameraPosition, m_CameraPosition.x, m_CameraPosition.y, m_CameraPosition.z);
    m_Gl.uniform3f(u.fogColor, l.fogColor.x, l.fogColor.y, l.fogColor.z);
    // No fog: it starts past any distance a float holds.
    m_Gl.uniform2f(u.fog, l.fogScale > 0.0f ? l.fogStart : 3.0e38f, l.fogScale);
    const bool shadowed = m_ShadowEnd > m_ShadowFirst;
    m_Gl.uniform1f(u.shadowStrength, shadowed ? l.shadowStrength : 0.0f);
    if (!shadowed)
        return;
    m_Gl.uniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, m_ShadowFrame.lookup.m.data());
    m_Gl.uniform1f(u.shadowNormalOffset, m_ShadowFrame.texel * kNormalOffsetTexels);
    m_Gl.activeTexture(GL_TEXTURE0 + kShadowUnit);
    m_Gl.bindTexture(GL_TEXTURE_2D, m_Shadow.Texture());
    m_Gl.activeTexture(GL_TEXTURE0);
}
} // namespace platform
