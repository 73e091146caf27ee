// GlesDrawer: GL resources and the passes of a frame.
// NOTE: the passes stay in one file, in the order GlesDrawer.h lists them, since each sets up the GL state
// the next one relies on; the draw list, shaders, fonts and pictures they use have files of their own.
#include "platform/gles/GlesDrawer.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/ScreenSize.h"
#include "platform/gles/GlesShaders.h"
#include "platform/object/World.h"
#include "platform/render/Model.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform
{
namespace
{
// Must equal the number of PrimitiveKind values that have a mesh. BuildMeshes casts 0 to 5 to a
// kind and stores into m_Meshes, whose length of 6 is written out separately in the header, so a
// new primitive means changing both together.
constexpr size_t kKinds = 6;
constexpr GLsizei kInstanceStride = sizeof(MeshInstanceData);
// What each ring's buffers hold before a frame asks for more: about 560 instances, 1,800 quad corners.
constexpr size_t kInitialInstanceBytes = 64 * 1024;
constexpr size_t kInitialSpriteBytes = 64 * 1024;

// While a buffer is bound, GL reads the pointer argument of vertexAttribPointer and
// drawElementsInstanced as a byte offset into that buffer, so the number is passed in a pointer's
// clothing and is not dereferenced here.
const void* Offset(size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

// "OpenGL ES 3.2 Mesa 22.3.6", or "OpenGL ES 3.0 (WebGL 2.0)" in a browser.
bool IsGles3(const char* version)
{
    // The prefix has to match before version[n] is read, which also proves the string is at least
    // n characters long; a string ending there yields the terminator, which fails the digit test.
    // "OpenGL ES 2.0" fails on its digit, a desktop "4.6.0" on the prefix.
    const char* prefix = "OpenGL ES ";
    const size_t n = std::strlen(prefix);
    return std::strncmp(version, prefix, n) == 0 && version[n] >= '3' && version[n] <= '9';
}

// Maps screen units with the origin at the bottom left to clip space: on a 540 by 960 screen, x =
// 270 gives 2 / 540 * 270 - 1 = 0 and y = 960 gives 1. Both sizes are divisors, so they must not
// be zero.
Matrix4x4 ScreenProjection(Vector2Int screen)
{
    Matrix4x4 m = Matrix4x4::Identity();
    m.Set(0, 0, 2.0f / static_cast<float>(screen.x));
    m.Set(1, 1, 2.0f / static_cast<float>(screen.y));
    m.Set(2, 2, -1.0f);
    m.Set(0, 3, -1.0f);
    m.Set(1, 3, -1.0f);
    return m;
}

Vector3 Normalised(Vector3 v, Vector3 fallback)
{
    // Lengths up to 1e-6 take the fallback, so a collapsed edge still yields a usable axis rather
    // than a division by almost nothing. A NaN length fails the comparison and takes it too.
    const float length = v.Magnitude();
    return length > 1e-6f ? v / length : fallback;
}
} // namespace

GlesDrawer::GlesDrawer(Engine& engine) : m_Engine(engine)
{
}

GlesDrawer::~GlesDrawer()
{
    // Leave the engine first, so that its render step has no way to reach a drawer whose GL
    // objects are gone.
    m_Engine.RemoveSystem(*this);
    Release();
}

bool GlesDrawer::Initialise(GlProcLoader loader, const std::filesystem::path& fontFile, std::string& error)
{
    // Makes a second Initialise start from nothing: old GL objects are deleted through the old
    // function table before Load replaces it. m_Ready turns true only on the last step, so after
    // any failure Draw does nothing.
    Release();
    if (!m_Gl.Load(loader, error))
        return false;
    const auto* version = reinterpret_cast<const char*>(m_Gl.getString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(m_Gl.getString(GL_RENDERER));
    // GL answers null for the version string when no context is current, so this has to be tested
    // before the string is parsed. A missing renderer name is tolerated, since it only feeds the
    // description.
    if (!version)
    {
        error = "no GL context is current";
        return false;
    }
    if (!IsGles3(version))
    {
        error = std::string("the drawer needs OpenGL ES 3.0 or WebGL 2, the context is ") + version;
        return false;
    }
    m_Description = std::string(version) + " on " + (renderer ? renderer : "an unnamed renderer");
    // The font is loaded before any GL object is made, which is why this failure can return
    // without Release while the later ones cannot.
    if (!m_Font.Load(fontFile, error))
        return false;
    if (!m_MeshProgram.Build(m_Gl, "mesh", shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !m_SpriteProgram.Build(m_Gl, "sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error))
    {
        Release();
        return false;
    }
    // Locations belong to one linked program, so they are looked up again after each Build. GL
    // ignores writes to location -1, so a uniform the compiler dropped does no harm.
    m_MeshViewProjection = m_MeshProgram.Uniform(m_Gl, "u_ViewProjection");
    m_SpriteTransform = m_SpriteProgram.Uniform(m_Gl, "u_Transform");
    m_SpriteAtlas = m_SpriteProgram.Uniform(m_Gl, "u_Atlas");
    m_SpritePicture = m_SpriteProgram.Uniform(m_Gl, "u_Picture");

    if (!BuildMeshes(error))
    {
        Release();
        return false;
    }
    BuildShadows();
    BuildStreams();
    UploadAtlas();
    // The uploads above return no result of their own; GL keeps the error flag until it is asked
    // for, so this one check covers the meshes, streams and atlas together.
    if (GLenum problem = m_Gl.getError(); problem != GL_NO_ERROR)
    {
        error = "GL error " + std::to_string(problem) + " while setting up the drawer";
        Release();
        return false;
    }
    m_Ready = true;
    return true;
}

// One mesh's vertex array: position and normal (and a colour) per vertex, then the per-instance attributes,
// which advance once per instance; DrawBatch points them at its instances.
GlesDrawer::GpuMesh GlesDrawer::UploadMesh(const std::vector<float>& interleaved, bool coloured,
                                           const std::vector<std::uint32_t>& indices)
{
    // Six floats (24 bytes) for position and normal, ten (40 bytes) with an RGBA colour. The
    // callers must interleave in exactly this order, as the offsets below are fixed.
    const GLsizei stride = (coloured ? 10 : 6) * sizeof(float);
    GpuMesh gpu;
    m_Gl.genVertexArrays(1, &gpu.vertexArray);
    // The vertex array records everything set up from here on, so it has to be bound first. Each
    // vertexAttribPointer call also captures the array buffer bound at that moment.
    m_Gl.bindVertexArray(gpu.vertexArray);
    m_Gl.genBuffers(1, &gpu.vertices);
    m_Gl.bindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    m_Gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                    interleaved.data(), GL_STATIC_DRAW);
    m_Gl.enableVertexAttribArray(shaders::kPosition);
    m_Gl.vertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    m_Gl.enableVertexAttribArray(shaders::kNormal);
    m_Gl.vertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
    if (coloured)
    {
        m_Gl.enableVertexAttribArray(shaders::kVertexColor);
        m_Gl.vertexAttribPointer(shaders::kVertexColor, 4, GL_FLOAT, GL_FALSE, stride,
                                 Offset(6 * sizeof(float)));
    }
    m_Gl.genBuffers(1, &gpu.indices);
    // Unlike the array buffer, the element buffer binding is part of the vertex array's state, so
    // binding the vertex array is enough to bring the indices along when drawing.
    m_Gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    m_Gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                    indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    // Relies on the instance attributes having consecutive locations from kModel to
    // kInstanceColor, matrices taking one location per column. They are enabled here without a
    // pointer, so the mesh cannot be drawn until DrawBatch has given them one.
    for (unsigned a = shaders::kModel; a <= shaders::kInstanceColor; ++a)
    {
        m_Gl.enableVertexAttribArray(a);
        m_Gl.vertexAttribDivisor(a, 1);
    }
    return gpu;
}

// Uploads the primitives in PrimitiveKind order, so a kind's number is its index in m_Meshes. On
// failure the meshes already uploaded stay in place for Initialise to release.
bool GlesDrawer::BuildMeshes(std::string& error)
{
    for (size_t k = 0; k < kKinds; ++k)
    {
        const Mesh& mesh = PrimitiveMesh(static_cast<PrimitiveKind>(k));
        // Normals are read with the vertex index below, so the two lists must be equally long.
        if (mesh.vertices.size() != mesh.normals.size() || mesh.indices.empty())
        {
            error = "primitive mesh " + std::to_string(k) + " has no usable geometry";
            return false;
        }
        std::vector<float> interleaved;
        interleaved.reserve(mesh.vertices.size() * 6);
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
        {
            const Vector3 p = mesh.vertices[i], n = mesh.normals[i];
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        m_Meshes[k] = UploadMesh(interleaved, false, mesh.indices);
    }
    // Unbound so that a later element buffer binding cannot change the last mesh's vertex array.
    // The constant colour that follows is context state rather than part of a vertex array, so one
    // call covers all the primitives.
    m_Gl.bindVertexArray(0);
    // The primitives have no colours of their own: their vertices read this constant white.
    m_Gl.vertexAttrib4f(shaders::kVertexColor, 1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

// Uploads a model the first time it is drawn and hands back the stored copy afterwards. The
// reference points into m_ModelMeshes, and a later call may resize that vector, so use it before
// asking for another model.
const GlesDrawer::GpuMesh& GlesDrawer::ModelMesh(const Model& model)
{
    // The index is the position in the vector, so it must not be negative, and models sharing one
    // would share the first one's mesh. Drawing index 7 first grows the vector to 8, the other
    // slots staying empty until their models are drawn.
    const size_t slot = static_cast<size_t>(model.index);
    if (slot >= m_ModelMeshes.size())
        m_ModelMeshes.resize(slot + 1);
    GpuMesh& gpu = m_ModelMeshes[slot];
    // A non-zero vertex array marks the slot as filled. Geometry changed after the first draw is
    // therefore not picked up until Release has emptied the slots.
    if (gpu.vertexArray)
        return gpu;
    const Mesh& mesh = model.mesh;
    std::vector<float> interleaved;
    interleaved.reserve(mesh.vertices.size() * 10);
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
    {
        const Vector3 p = mesh.vertices[i], n = mesh.normals[i];
        // Colours may be fewer than vertices or absent: the remaining vertices become white.
        const Color c = i < model.colors.size() ? model.colors[i] : Color::White();
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }
    gpu = UploadMesh(interleaved, true, mesh.indices);
    // Drawing goes on with the frame's instance buffer bound, as DrawMeshes left it.
    m_Gl.bindBuffer(GL_ARRAY_BUFFER, m_InstanceRing.Current());
    return gpu;
}

void GlesDrawer::BuildStreams()
{
    // The rings come first because the sprite vertex arrays below capture their buffers by name.
    // Those arrays stay right only as long as each ring slot keeps the same buffer name.
    m_InstanceRing.Create(m_Gl, kInitialInstanceBytes);
    m_SpriteRing.Create(m_Gl, kInitialSpriteBytes);
    // The sprite layout is the same in every buffer of the ring: one vertex array each, made once. The
    // meshes' vertex arrays point their instance attributes at the frame's buffer as they draw.
    const GLsizei stride = sizeof(SpriteVertex);
    for (size_t i = 0; i < BufferRing::kBuffers; ++i)
    {
        m_Gl.genVertexArrays(1, &m_SpriteArrays[i]);
        m_Gl.bindVertexArray(m_SpriteArrays[i]);
        m_Gl.bindBuffer(GL_ARRAY_BUFFER, m_SpriteRing.Buffer(i));
        m_Gl.enableVertexAttribArray(shaders::kPosition);
        m_Gl.vertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                                 Offset(offsetof(SpriteVertex, x)));
        m_Gl.enableVertexAttribArray(shaders::kUv);
        m_Gl.vertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                                 Offset(offsetof(SpriteVertex, u)));
        m_Gl.enableVertexAttribArray(shaders::kColor);
        m_Gl.vertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, stride,
                                 Offset(offsetof(SpriteVertex, r)));
    }
    m_Gl.bindVertexArray(0);
    m_Gl.bindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlesDrawer::UploadAtlas()
{
    m_Gl.genTextures(1, &m_AtlasTexture);
    m_Gl.activeTexture(GL_TEXTURE0);
    m_Gl.bindTexture(GL_TEXTURE_2D, m_AtlasTexture);
    // The atlas has one byte per pixel, and GL's default alignment of 4 would expect padded rows
    // whenever the width is not a multiple of 4.
    m_Gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One channel is enough: the red value is the glyph's coverage, and the colour comes from the
    // vertices.
    m_Gl.texImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                    m_Font.Pixels().data());
    // Small text samples the glyphs shrunk: mipmaps keep it from sparkling.
    m_Gl.generateMipmap(GL_TEXTURE_2D);
    // This filter reads the whole mipmap chain; without generateMipmap the texture would count as
    // incomplete and could not be sampled properly.
    m_Gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    m_Gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_Gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_Gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Works on a half-built drawer and may be called repeatedly: names are tested before deletion and
// cleared after it. Initialise uses it both to start afresh and to undo a failed setup; the
// destructor uses it last.
void GlesDrawer::Release()
{
    m_Ready = false;
    // Nothing was made unless the functions were loaded.
    if (!m_Gl.deleteBuffers)
        return;
    // Each name is tested separately, and the reset to an empty GpuMesh is what lets a second
    // Release skip it.
    auto release = [this](GpuMesh& gpu)
    {
        if (gpu.vertexArray)
            m_Gl.deleteVertexArrays(1, &gpu.vertexArray);
        if (gpu.vertices)
            m_Gl.deleteBuffers(1, &gpu.vertices);
        if (gpu.indices)
            m_Gl.deleteBuffers(1, &gpu.indices);
        gpu = GpuMesh{};
    };
    for (GpuMesh& gpu : m_ModelMeshes)
        release(gpu);
    m_ModelMeshes.clear();
    for (GpuMesh& gpu : m_Meshes)
        release(gpu);
    for (GLuint& array : m_SpriteArrays)
    {
        if (array)
            m_Gl.deleteVertexArrays(1, &array);
        array = 0;
    }
    m_InstanceRing.Release(m_Gl);
    m_SpriteRing.Release(m_Gl);
    m_Pictures.Release(m_Gl);
    if (m_AtlasTexture)
        m_Gl.deleteTextures(1, &m_AtlasTexture);
    m_AtlasTexture = 0;
    m_MeshProgram.Release(m_Gl);
    m_SpriteProgram.Release(m_Gl);
    m_ShadowProgram.Release(m_Gl);
    m_Shadow.Release(m_Gl);
}

// ---- A frame
// -------------------------------------------------------------------------------------------------

void GlesDrawer::OnRender()
{
    Draw(m_Engine.GetWorld());
}

void GlesDrawer::Draw(World& world)
{
    // Reset before the ready test, so a drawer that is not initialised reports zeros rather than
    // the previous frame's numbers.
    m_Stats = DrawStats{};
    if (!m_Ready)
        return;
    const Camera* camera = Camera::Main(world);
    // The order matters: Gather fills arrays that may still grow, so Upload waits until it is
    // done; the shadow pass draws from the uploaded instances; BeginFrame follows it to set the
    // viewport and clear for the picture itself.
    m_List.Collect(world, camera);
    Gather(world, camera);
    Upload();
    DrawShadowPass();
    BeginFrame();
    DrawSteps();
    m_Stats.opaqueMeshes = static_cast<int>(m_List.Opaque().size());
    m_Stats.transparentMeshes = static_cast<int>(m_List.Transparent().size());
    // Without a camera the particles are collected into no pass, so none are counted.
    m_Stats.particles = camera ? static_cast<int>(m_List.Particles().size()) : 0;
}

// ---- Gathering
// -------------------------------------------------------------------------------------------------

void GlesDrawer::Gather(World& world, const Camera* camera)
{
    // clear() keeps each vector's capacity, so a steady scene soon stops allocating. The open run
    // has to restart with them, since its first vertex is an index into m_Sprites.
    m_Instances.clear();
    m_Sprites.clear();
    m_Batches.clear();
    m_SpriteRuns.clear();
    m_Steps.clear();
    m_OpenRun = SpriteRun{0, false, 0, 0};
    m_StepRuns = 0;
    m_ShadowFirst = m_ShadowEnd = 0;
    // Runs even without a camera, because BeginFrame clears to the colour chosen here.
    ChooseLight(camera);
    if (camera)
    {
        // Matrices act on column vectors, so the right-hand one applies first: world to view, then
        // view to clip space.
        m_ViewProjection = camera->ProjectionMatrix() * ShakenView(world, *camera);
        // Steps replay in the order they are recorded, so the order of these calls is the drawing
        // order. The shadow casters are the exception: they are kept as a range of m_Batches and
        // drawn before the steps.
        GatherOpaque();
        GatherShadowCasters(*camera);
        GatherBlended(*camera);
        GatherWorldCanvases();
    }
    // Outside the camera test, so menus still appear in a world with no camera.
    GatherScreenUi(world);
}

Matrix4x4 GlesDrawer::ShakenView(World& world, const Camera& camera)
{
    // A picture-only shake moves the view as drawn, never the camera itself.
    const auto* cameras = world.FindService<CameraSystem>();
    if (!cameras || cameras->PictureShake().IsZero())
        return camera.ViewMatrix();
    const ShakeOffset& shake = cameras->PictureShake();
    const Transform& t = camera.GetTransform();
    // The offset is added in world space, while the extra rotation is multiplied on the right and
    // so turns about the camera's own axes.
    return Matrix4x4::View(t.Position() + shake.position,
                           t.Rotation() * Quaternion::Euler(shake.eulerDegrees));
}

// Appends the whole list in order, so draws[i] becomes instance base + i: with 10 instances
// already gathered, draws[3] is instance 13.
size_t GlesDrawer::AddInstances(const std::vector<MeshDraw>& draws)
{
    const size_t base = m_Instances.size();
    for (const MeshDraw& d : draws)
        m_Instances.push_back(d.instance);
    return base;
}

void GlesDrawer::AddMeshRuns(Pass pass, const std::vector<MeshDraw>& draws, size_t first, size_t end,
                             size_t base)
{
    // Runs of the same mesh and winding share one instanced draw; instances draw in order, so blended runs
    // keep their back-to-front order.
    const size_t firstBatch = m_Batches.size();
    // For box, box, sphere with a base of 4, this records the batches (first 4, count 2) and
    // (first 6, count 1). Mirroring splits a run because the front-face winding is GL state and
    // cannot change inside one draw.
    while (first < end)
    {
        size_t next = first + 1;
        while (next < end && draws[next].kind == draws[first].kind &&
               draws[next].model == draws[first].model && draws[next].mirrored == draws[first].mirrored)
            ++next;
        m_Batches.push_back(
            {draws[first].kind, draws[first].model, draws[first].mirrored, base + first, next - first});
        first = next;
    }
    // An empty range leaves no step behind. Counting from firstBatch keeps batches recorded
    // earlier, the shadow casters' among them, out of this step.
    if (m_Batches.size() > firstBatch)
        m_Steps.push_back({pass, firstBatch, m_Batches.size()});
}

void GlesDrawer::GatherOpaque()
{
    const std::vector<MeshDraw>& draws = m_List.Opaque();
    AddMeshRuns(Pass::OpaqueMeshes, draws, 0, draws.size(), AddInstances(draws));
}

void GlesDrawer::GatherBlended(const Camera& camera)
{
    // Transparent meshes, particle effects and world labels interleave farthest first, so each blends over
    // what lies behind it whatever kind that is.
    const std::vector<MeshDraw>& meshes = m_List.Transparent();
    m_Blended.clear();
    // Small entries are sorted in place of the instances, each remembering its index in its own
    // list.
    for (size_t i = 0; i < meshes.size(); ++i)
        m_Blended.push_back({meshes[i].depth, BlendedKind::Mesh, i});
    for (size_t i = 0; i < m_List.ParticleGroups().size(); ++i)
        m_Blended.push_back({m_List.ParticleGroups()[i].depth, BlendedKind::Particles, i});
    for (size_t i = 0; i < m_List.WorldLabels().size(); ++i)
        m_Blended.push_back({m_List.DepthOf(m_List.WorldLabels()[i].position), BlendedKind::Label, i});
    // Nothing blended means no transparent meshes either, so no instances are missed by leaving
    // here.
    if (m_Blended.empty())
        return;
    // Stable: the meshes come sorted already and keep their order among themselves.
    // Among effects at one depth (the layers of one blast), alpha ones go first: smoke lies behind the glow
    // of the fire it rises from.
    auto additive = [this](const Blended& e)
    {
        return e.kind == BlendedKind::Particles &&
               m_List.ParticleGroups()[e.index].blend == ParticleBlend::Additive;
    };
    // For a mesh at depth 20 and two effects at 12, one additive, the order is mesh, alpha effect,
    // additive effect. Meshes and labels count as not additive, so at equal depth they too come
    // before added light.
    std::stable_sort(m_Blended.begin(), m_Blended.end(),
                     [&](const Blended& a, const Blended& b)
                     {
                         if (a.depth != b.depth)
                             return a.depth > b.depth;
                         return !additive(a) && additive(b);
                     });
    const size_t base = AddInstances(meshes);

    // The camera's own axes, without the picture shake, span each sprite and label, which turns
    // them all parallel to the view plane.
    const Transform& view = camera.GetTransform();
    const Vector3 right = view.Right(), up = view.Up();
    for (size_t k = 0; k < m_Blended.size();)
    {
        size_t next = k;
        if (m_Blended[k].kind == BlendedKind::Mesh)
        {
            // The meshes' entries keep their order, so a stretch of them is a stretch of their instances.
            while (next < m_Blended.size() && m_Blended[next].kind == BlendedKind::Mesh)
                ++next;
            // The first and last entries bound the whole range only because the transparent list
            // arrives sorted. With mesh 0, mesh 1, an effect, mesh 2 the steps are meshes [0, 2),
            // the sprites, then meshes [2, 3).
            AddMeshRuns(Pass::BlendedMeshes, meshes, m_Blended[k].index, m_Blended[next - 1].index + 1, base);
        }
        else
        {
            // Neighbouring effects and labels share one step; UseTexture splits it into runs where
            // texture or blending changes.
            for (; next < m_Blended.size() && m_Blended[next].kind != BlendedKind::Mesh; ++next)
            {
                if (m_Blended[next].kind == BlendedKind::Particles)
                    AddParticles(m_List.ParticleGroups()[m_Blended[next].index], right, up);
                else
                    AddWorldLabel(m_List.WorldLabels()[m_Blended[next].index], right, up);
            }
            EndSprites(Pass::BlendedSprites);
        }
        k = next;
    }
}

void GlesDrawer::GatherWorldCanvases()
{
    for (const UiDrawItem& item : m_List.UiItems())
        if (!item.screenSpace)
            AddUiItem(item);
    // Closes the step here so these quads use the camera's projection; the screen items gathered
    // next need another. With no items, no step is recorded.
    EndSprites(Pass::WorldCanvases);
}

void GlesDrawer::GatherScreenUi(World& world)
{
    for (const UiDrawItem& item : m_List.UiItems())
        if (item.screenSpace)
            AddUiItem(item);
    m_Stats.uiItems = static_cast<int>(m_List.UiItems().size());
    // Uses the screen's size rather than the viewport's, so the layout stretches to the drawable:
    // for a 540 by 960 screen on a 1080 by 1920 drawable, one unit covers two pixels.
    m_ScreenProjection = ScreenProjection(ScreenSizeOf(world));
    EndSprites(Pass::ScreenUi);
}

// Call before adding quads: they belong to whichever run is open. Asking for the same texture and
// blending again leaves the run open, so consecutive labels become one draw.
void GlesDrawer::UseTexture(GLuint texture, bool picture, bool additive)
{
    if (m_OpenRun.texture == texture && m_OpenRun.picture == picture && m_OpenRun.additive == additive)
        return;
    CloseRun();
    m_OpenRun = SpriteRun{texture, picture, m_Sprites.size(), 0, additive};
}

void GlesDrawer::CloseRun()
{
    // The length is whatever was added since the run opened. A texture chosen but not used, as by
    // an effect whose particles are all invisible, leaves no run.
    const size_t count = m_Sprites.size() - m_OpenRun.first;
    if (count == 0)
        return;
    // Only runs of the step still being gathered may be extended. One at or before m_StepRuns - 1
    // belongs to a recorded step, which may draw with another projection or depth state.
    if (m_SpriteRuns.size() > m_StepRuns)
    {
        // Back on the texture of the step's last run with nothing between: one draw still does.
        SpriteRun& last = m_SpriteRuns.back();
        if (last.texture == m_OpenRun.texture && last.picture == m_OpenRun.picture &&
            last.additive == m_OpenRun.additive && last.first + last.count == m_OpenRun.first)
        {
            last.count += count;
            m_OpenRun.first = m_Sprites.size();
            return;
        }
    }
    m_SpriteRuns.push_back(
        {m_OpenRun.texture, m_OpenRun.picture, m_OpenRun.first, count, m_OpenRun.additive});
    // Moving the start forward makes a second CloseRun find zero vertices, so no quad is recorded
    // twice.
    m_OpenRun.first = m_Sprites.size();
}

// Hands the runs from m_StepRuns on to a new step: if three runs are already taken and two more
// were closed, the step holds [3, 5) and m_StepRuns becomes 5.
void GlesDrawer::EndSprites(Pass pass)
{
    CloseRun();
    if (m_SpriteRuns.size() > m_StepRuns)
        m_Steps.push_back({pass, m_StepRuns, m_SpriteRuns.size()});
    m_StepRuns = m_SpriteRuns.size();
    // Every step's quads start out on the atlas.
    m_OpenRun = SpriteRun{0, false, m_Sprites.size(), 0};
}

// ---- Drawing
// ---------------------------------------------------------------------------------------------------

void GlesDrawer::Upload()
{
    // Each array goes up whole, so the indices stored in batches and runs are positions in the
    // buffer as they stand. The drawing calls ask the rings for their current buffer, so this must
    // come before any of them.
    m_InstanceRing.Upload(m_Gl, m_Instances.data(), m_Instances.size() * sizeof(MeshInstanceData));
    m_SpriteRing.Upload(m_Gl, m_Sprites.data(), m_Sprites.size() * sizeof(SpriteVertex));
}

void GlesDrawer::BeginFrame()
{
    const Color background = m_Light.clear;
    m_Gl.viewport(0, 0, m_Viewport.x, m_Viewport.y);
    // glClear obeys the depth mask, and the blended and UI steps of the last frame left it off;
    // without this line the old depths would survive the clear.
    m_Gl.depthMask(GL_TRUE);
    m_Gl.clearColor(background.r, background.g, background.b, 1.0f);
    m_Gl.clearDepthf(1.0f);
    m_Gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_Gl.enable(GL_DEPTH_TEST);
    // Equal depths pass, so a surface drawn later at exactly the same depth shows over the earlier
    // one.
    m_Gl.depthFunc(GL_LEQUAL);
    m_Gl.enable(GL_CULL_FACE);
    m_Gl.cullFace(GL_BACK);
    m_Gl.frontFace(GL_CW);
    m_Gl.disable(GL_BLEND);
    // Colour blends by its alpha; the framebuffer's alpha collects coverage so screenshots stay opaque.
    m_Gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlesDrawer::DrawSteps()
{
    // The camera and light may differ from the last frame's, so the first mesh step has to set the
    // uniforms again.
    m_MeshUniformsSet = false;
    // Mesh and sprite steps can alternate in the blended pass, so each case sets all the blend and
    // depth state it needs and relies on no particular predecessor. Culling is left to the mesh
    // and sprite functions.
    for (const DrawStep& step : m_Steps)
    {
        switch (step.pass)
        {
        case Pass::OpaqueMeshes:
            m_Gl.depthMask(GL_TRUE);
            m_Gl.disable(GL_BLEND);
            DrawMeshes(step);
            break;
        case Pass::BlendedMeshes:
            // Blended things are depth-tested against the opaque meshes and hide nothing themselves.
            m_Gl.enable(GL_BLEND);
            m_Gl.enable(GL_DEPTH_TEST);
            m_Gl.depthMask(GL_FALSE);
            DrawMeshes(step);
            break;
        case Pass::BlendedSprites:
        case Pass::WorldCanvases:
            m_Gl.enable(GL_BLEND);
            m_Gl.enable(GL_DEPTH_TEST);
            m_Gl.depthMask(GL_FALSE);
            DrawSprites(step, m_ViewProjection);
            break;
        case Pass::ScreenUi:
            // With no depth test, only the order of the quads decides what covers what, so the UI
            // lies over the whole scene.
            m_Gl.enable(GL_BLEND);
            m_Gl.disable(GL_DEPTH_TEST);
            m_Gl.depthMask(GL_FALSE);
            DrawSprites(step, m_ScreenProjection);
            break;
        }
    }
}

void GlesDrawer::UseMeshProgram()
{
    // Uniform calls act on the program in use, so it is selected first. Program and culling are
    // set for every mesh step, since a sprite step in between changes both.
    m_Gl.useProgram(m_MeshProgram.Id());
    m_Gl.enable(GL_CULL_FACE);
    if (m_MeshUniformsSet)
        return; // a program keeps its uniforms
    m_Gl.uniformMatrix4fv(m_MeshViewProjection, 1, GL_FALSE, m_ViewProjection.m.data());
    SetLightUniforms();
    m_MeshUniformsSet = true;
}

void GlesDrawer::DrawMeshes(const DrawStep& step)
{
    UseMeshProgram();
    // Instance attributes are read from the buffer bound when they are pointed.
    m_Gl.bindBuffer(GL_ARRAY_BUFFER, m_InstanceRing.Current());
    bool mirrored = false; // the frame starts, and every step ends, winding clockwise
    // Remembers the bound vertex array so that successive batches of one mesh skip the rebinding;
    // 0 means none yet.
    GLuint boundArray = 0;
    for (size_t b = step.first; b < step.end; ++b)
    {
        const MeshBatch& batch = m_Batches[b];
        if (batch.mirrored != mirrored)
        {
            mirrored = batch.mirrored;
            m_Gl.frontFace(mirrored ? GL_CCW : GL_CW);
        }
        DrawBatch(batch, boundArray);
    }
    // Restores the winding the next step assumes; a mirrored last batch would otherwise leave it
    // culling the wrong faces.
    if (mirrored)
        m_Gl.frontFace(GL_CW);
    m_Gl.bindVertexArray(0);
}

void GlesDrawer::DrawBatch(const MeshBatch& batch, GLuint& boundArray)
{
    // A model takes precedence over the kind. Its first draw uploads it right here, in the middle
    // of the frame, before the vertex array is bound.
    const GpuMesh& gpu = batch.model ? ModelMesh(*batch.model) : m_Meshes[static_cast<size_t>(batch.kind)];
    if (boundArray != gpu.vertexArray)
    {
        m_Gl.bindVertexArray(gpu.vertexArray);
        boundArray = gpu.vertexArray;
    }
    // OpenGL ES 3.0 has no base instance: the batch's instances are reached by pointing past those before.
    const size_t base = batch.first * sizeof(MeshInstanceData);
    // The pointers are set for every batch, even on an array already bound, because each starts at
    // a different instance. A matrix attribute takes one location per column, and each column of
    // four floats lies 16 bytes on, so the third is at 32.
    for (unsigned c = 0; c < 4; ++c)
        m_Gl.vertexAttribPointer(shaders::kModel + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                 Offset(base + offsetof(MeshInstanceData, model) + c * 4 * sizeof(float)));
    // The normal matrix is stored as three columns of three packed floats, 12 bytes apart.
    for (unsigned c = 0; c < 3; ++c)
        m_Gl.vertexAttribPointer(
            shaders::kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
            Offset(base + offsetof(MeshInstanceData, normalMatrix) + c * 3 * sizeof(float)));
    m_Gl.vertexAttribPointer(shaders::kInstanceColor, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                             Offset(base + offsetof(MeshInstanceData, color)));
    m_Gl.drawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, Offset(0),
                               static_cast<GLsizei>(batch.count));
    ++m_Stats.drawCalls;
    // Three indices make a triangle: 36 indices drawn for 5 instances add 60.
    m_Stats.triangles += gpu.indexCount / 3 * static_cast<int>(batch.count);
}

void GlesDrawer::DrawSprites(const DrawStep& step, const Matrix4x4& transform)
{
    // Quads may be seen from behind or wind either way, so both sides are drawn. UseMeshProgram
    // turns culling back on.
    m_Gl.disable(GL_CULL_FACE);
    m_Gl.useProgram(m_SpriteProgram.Id());
    m_Gl.uniformMatrix4fv(m_SpriteTransform, 1, GL_FALSE, transform.m.data());
    m_Gl.activeTexture(GL_TEXTURE0);
    m_Gl.uniform1i(m_SpriteAtlas, 0);
    m_Gl.bindVertexArray(m_SpriteArrays[m_SpriteRing.CurrentIndex()]);
    // Assumes alpha blending is set on entry: BeginFrame sets it, and each sprite step restores it
    // before leaving.
    bool additive = false;
    for (size_t r = step.first; r < step.end; ++r)
    {
        const SpriteRun& run = m_SpriteRuns[r];
        if (run.additive != additive)
        {
            // Added light leaves the framebuffer's alpha as it was.
            additive = run.additive;
            // The source is scaled by its alpha and added to the full background: 0.8 at alpha 0.5
            // over 0.3 gives 0.7, where covering would give 0.55.
            if (additive)
                m_Gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                m_Gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // The atlas is stored as 0 in the runs and becomes a real texture name only here.
        m_Gl.bindTexture(GL_TEXTURE_2D, run.texture ? run.texture : m_AtlasTexture);
        m_Gl.uniform1f(m_SpritePicture, run.picture ? 1.0f : 0.0f);
        // The first vertex can be passed directly, so the sprite vertex array needs no new
        // pointers between runs.
        m_Gl.drawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++m_Stats.drawCalls;
    }
    if (additive)
        m_Gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_Gl.bindVertexArray(0);
}

// ---- Quads
// -----------------------------------------------------------------------------------------------------

void GlesDrawer::AddParticles(const ParticleGroup& group, Vector3 right, Vector3 up)
{
    // The effect's sprite as a picture tinted by each particle's colour; the atlas's soft disc without one
    // (or when its file cannot be read).
    const bool additive = group.blend == ParticleBlend::Additive;
    const char* file = ParticleEffect::SpriteFile(group.sprite);
    // An empty file name skips the lookup, and a failed one also gives 0; both lead to the atlas's
    // disc below.
    const GLuint picture = *file ? m_Pictures.Texture(m_Gl, file) : 0;
    UseTexture(picture, picture != 0, additive);
    const AtlasRegion region = picture ? AtlasRegion{0, 1, 1, 0} : m_Font.Disc();
    for (size_t i = group.first; i < group.first + group.count; ++i)
    {
        const ParticleView& p = m_List.Particles()[i];
        // Written as negated comparisons so that NaN is skipped along with zero and negative
        // values.
        if (!(p.color.a > 0.0f) || !(p.size > 0.0f))
            continue;
        // The size is the full edge length, so a particle of size 2 reaches 1 unit each way from
        // its centre.
        const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u,
                                    p.position + r - u};
        AddQuad(corners, region, p.color);
    }
}

void GlesDrawer::AddWorldLabel(const UiWorldLabel& label, Vector3 right, Vector3 up)
{
    if (!(label.color.a > 0.0f) || !label.label)
        return;
    UseTexture(0, false);
    // Turned to face the camera; one line is fontSize / 10 world units tall at a scale of 1.
    const float em = label.label->FontSize() / 10.0f / m_Font.LineHeight();
    // With a font size of 20 and a LineHeight() of 1.25, em is 1.6 and a line is 2 units tall. The
    // box has no size, so the text is placed about the label's position alone. The outline's 0.1
    // is the same tenth that scales the font.
    AddTextOnAxes(label.label->Text(), em, label.label->Alignment(), label.position, right * label.scale.x,
                  up * label.scale.y, 0.0f, 0.0f, label.color, OutlineOf(*label.label, 0.1f, label.color.a));
}

void GlesDrawer::AddQuad(const Vector3 (&corners)[4], const AtlasRegion& uv, Color color)
{
    // Corners: bottom-left, top-left, top-right, bottom-right; the region's (u0, v0) is its bottom-left.
    const SpriteVertex bl{corners[0].x, corners[0].y, corners[0].z, uv.u0,  uv.v0,
                          color.r,      color.g,      color.b,      color.a};
    const SpriteVertex tl{corners[1].x, corners[1].y, corners[1].z, uv.u0,  uv.v1,
                          color.r,      color.g,      color.b,      color.a};
    const SpriteVertex tr{corners[2].x, corners[2].y, corners[2].z, uv.u1,  uv.v1,
                          color.r,      color.g,      color.b,      color.a};
    const SpriteVertex br{corners[3].x, corners[3].y, corners[3].z, uv.u1,  uv.v0,
                          color.r,      color.g,      color.b,      color.a};
    // Six vertices, two triangles sharing the diagonal from bottom left to top right, so runs can
    // be drawn without an index buffer.
    m_Sprites.insert(m_Sprites.end(), {bl, tl, tr, bl, tr, br});
}

void GlesDrawer::AddTextOnAxes(std::string_view text, float em, TextAlignment alignment, Vector3 origin,
                               Vector3 xAxis, Vector3 yAxis, float boxWidth, float boxHeight, Color color,
                               TextOutline outline)
{
    m_Glyphs.clear();
    m_Font.Layout(text, em, alignment, boxWidth, boxHeight, m_Glyphs);
    // Drawn before the text itself, so the letters cover the inner part of the outline. The layout
    // is done once and reused for all nine copies.
    if (outline.width > 0.0f && outline.color.a > 0.0f)
    {
        // Eight copies around the text: the four sides at the full width, the corners at the same distance.
        const float side = outline.width, corner = outline.width * 0.7071f;
        // For a width of 2 the corners lie at 1.414 in x and y, which is again a distance of 2.
        const float offsets[8][2] = {{side, 0},         {-side, 0},        {0, side},
                                     {0, -side},        {corner, corner},  {-corner, corner},
                                     {corner, -corner}, {-corner, -corner}};
        for (const auto& o : offsets)
            AddGlyphs(origin + xAxis * o[0] + yAxis * o[1], xAxis, yAxis, outline.color);
    }
    AddGlyphs(origin, xAxis, yAxis, color);
    // Counts the laid-out glyphs once, leaving out the outline's copies.
    m_Stats.glyphs += static_cast<int>(m_Glyphs.size());
}

GlesDrawer::TextOutline GlesDrawer::OutlineOf(const TextLabel& label, float unitsToBox, float alpha)
{
    // An empty outline has a width of 0, which AddTextOnAxes takes as none.
    if (!label.HasOutline())
        return {};
    Color color = label.OutlineColor();
    // Fades the outline with its text: an outline alpha of 0.8 on text at 0.5 is drawn at 0.4.
    color.a *= alpha;
    return {label.OutlineWidth() * unitsToBox, color};
}

void GlesDrawer::AddGlyphs(Vector3 origin, Vector3 xAxis, Vector3 yAxis, Color color)
{
    // Works on the layout AddTextOnAxes left in m_Glyphs, turning box coordinates into positions
    // along the two axes. The glyphs' regions refer to the atlas, so the caller must have chosen
    // it with UseTexture.
    for (const GlyphQuad& g : m_Glyphs)
    {
        const Vector3 corners[4] = {
            origin + xAxis * g.x0 + yAxis * g.y0, origin + xAxis * g.x0 + yAxis * g.y1,
            origin + xAxis * g.x1 + yAxis * g.y1, origin + xAxis * g.x1 + yAxis * g.y0};
        AddQuad(corners, AtlasRegion{g.u0, g.v0, g.u1, g.v1}, color);
    }
}

void GlesDrawer::AddUiItem(const UiDrawItem& item)
{
    if (!(item.color.a > 0.0f))
        return;
    if (item.image)
    {
        // A picture tinted by the image's colour; without one (none named, or unreadable), the plain colour.
        if (GLuint picture = m_Pictures.Texture(m_Gl, item.image->SpriteName()))
        {
            UseTexture(picture, true);
            AddQuad(item.corners, AtlasRegion{0, 1, 1, 0}, item.color); // pictures are stored top row first
            return;
        }
        // A plain rectangle samples a solid spot of the atlas, so it can share a run, and so a
        // draw call, with the text around it.
        UseTexture(0, false);
        AddQuad(item.corners, m_Font.Solid(), item.color);
        return;
    }
    if (!item.text)
        return;
    UseTexture(0, false);
    // The box is measured from the corners: its bottom edge gives the width, its left edge the
    // height. The axes are then made unit length, so box units equal the corners' units and
    // rotated items keep their text aligned. A collapsed edge falls back to a world axis.
    const Vector3 across = item.corners[3] - item.corners[0], upwards = item.corners[1] - item.corners[0];
    const float width = across.Magnitude(), height = upwards.Magnitude();
    AddTextOnAxes(item.text->Text(), item.text->FontSize() * item.unitsToPixels, item.text->Alignment(),
                  item.corners[0], Normalised(across, Vector3::Right()), Normalised(upwards, Vector3::Up()),
                  width, height, item.color, OutlineOf(*item.text, item.unitsToPixels, item.color.a));
}

// ---- Reading back
// ----------------------------------------------------------------------------------------------

PixelImage GlesDrawer::ReadPixels() const
{
    PixelImage image;
    // Without a ready drawer or a viewport with an area there is nothing to read, and the image is
    // returned as constructed.
    if (!m_Ready || m_Viewport.x <= 0 || m_Viewport.y <= 0)
        return image;
    image.width = m_Viewport.x;
    image.height = m_Viewport.y;
    // Four bytes per pixel, widened to size_t before multiplying so that large images do not
    // overflow int.
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(image.height));
    m_Gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    m_Gl.readPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads the bottom row first; pictures start at the top.
    image.rgba.resize(bottomUp.size());
    // For a height of 960, output row 0 is copied from row 959 and row 959 from row 0.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(image.height - 1 - y) * row], row);
    return image;
}

void GlesDrawer::Finish() const
{
    if (m_Ready)
        m_Gl.finish();
}
} // namespace platform
