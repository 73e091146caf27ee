// GlesDrawer: draws the scene through OpenGL ES 3.0 (WebGL 2 in the browser) as the main camera sees it,
// then the UI canvas on top. It reads the scene only; it knows no game rule.
//
// Each frame, in this order:
// 1. the shadow pass: the opaque meshes near the view, one instanced draw per mesh, into the shadow map
//    (ShadowMap.h) as the sun sees them;
// 2. clear to the sky: the main camera's Atmosphere (Atmosphere.h) gives it, else its background colour
//    (black without a camera);
// 3. opaque mesh renderers, one instanced draw per primitive mesh, lit by the sky and ground and by the sun,
//    shadowed where the shadow map says, fading into the sky with distance;
// 4. blended, back to front: transparent mesh renderers (their material alpha shows: distance fades),
//    particles as camera-facing sprites (the effect's picture, or a soft disc), one effect at a time,
//    alpha-blended or added as light as the effect says, and world-space labels turned to face the
//    camera; depth-tested against the opaque meshes, hiding nothing themselves;
// 5. the items of world-space canvases, in the UI's draw order;
// 6. screen canvases' images and labels in the UI's draw order, over everything.
// Fracture pieces are box mesh renderers and are drawn with the rest.
//
// A frame goes in two halves. First it gathers: every pass adds its mesh instances and its quads (particles,
// labels, UI) to one array per kind and records the batches it would draw as ranges of them. Then it draws:
// each kind is uploaded once, into the next buffer of a ring kept from frame to frame (BufferRing), and the
// recorded steps replay in order, each batch drawing its range. The primitive meshes are uploaded once, at
// Initialise.
//
// Life cycle: construct, then Initialise with the GL context current (the front-end's loader gives the
// functions); every call after that needs the same context current, the destructor too. As an engine system
// it draws at the frame's render step (add it with engine.AddSystem after the engine's other systems); tests
// and tools may call Draw directly.
#pragma once

#include "platform/camera/Matrix4x4.h"
#include "platform/gles/BufferRing.h"
#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlesApi.h"
#include "platform/gles/PixelImage.h"
#include "platform/gles/SceneDrawList.h"
#include "platform/gles/ShaderProgram.h"
#include "platform/gles/ShadowMap.h"
#include "platform/gles/UiPictures.h"
#include "platform/loop/Engine.h"
#include "platform/math/Vector2Int.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace platform
{
// What the last Draw did, for tests, benchmarks and a front-end's overlay.
struct DrawStats
{
    int opaqueMeshes = 0;
    int transparentMeshes = 0;
    int particles = 0;
    int glyphs = 0;
    int uiItems = 0;
    int shadowCasters = 0; // instances drawn into the shadow map
    int drawCalls = 0;     // the shadow pass's too
    int triangles = 0;     // of every mesh drawn (instances counted one by one)
};

class GlesDrawer final : public EngineSystem
{
public:
    explicit GlesDrawer(Engine& engine);
    ~GlesDrawer() override;
    GlesDrawer(const GlesDrawer&) = delete;
    GlesDrawer& operator=(const GlesDrawer&) = delete;

    // Loads the GL functions, checks for OpenGL ES 3 (or WebGL 2), builds the shaders, the meshes and the
    // font texture. False with a reason (which function, which shader, which font file) when anything is
    // missing.
    bool Initialise(GlProcLoader loader, const std::filesystem::path& fontFile, std::string& error);
    bool IsInitialised() const { return m_Ready; }
    // Where UI images' pictures are read from (<folder>/<sprite>.png); without one they show their colour.
    void SetPictureFolder(std::filesystem::path folder) { m_Pictures.SetFolder(std::move(folder)); }
    // Decodes the folder's pictures ahead of the first frame that shows them.
    void LoadPictures() { m_Pictures.LoadAll(m_Gl); }
    int PicturesLoaded() const { return m_Pictures.Loaded(); }
    // "OpenGL ES 3.2 Mesa ..." and the renderer's name, once initialised.
    const std::string& ContextDescription() const { return m_Description; }
    // Whether the sun casts shadows here: false where the GL could not make the shadow map (the scene is
    // drawn lit, without them) or before Initialise.
    bool HasShadows() const { return m_Shadow.IsReady(); }

    // The size of the drawable in pixels: where the frame goes. The UI is laid out for the screen the
    // front-end reported to Input; the drawer scales it to the drawable when the two differ.
    void SetViewport(Vector2Int size) { m_Viewport = size; }
    Vector2Int Viewport() const { return m_Viewport; }

    void OnRender() override;
    // Draws one frame of `world` into the current framebuffer.
    void Draw(World& world);
    const DrawStats& LastStats() const { return m_Stats; }
    // The scene as the last Draw read it.
    const SceneDrawList& LastDrawList() const { return m_List; }

    // Reads the current framebuffer back (before the front-end swaps it away).
    PixelImage ReadPixels() const;
    // Waits until the GL has finished every call so far (for timing).
    void Finish() const;

    // Without an Atmosphere: towards the light, in world space (from above, a little from the left and from
    // the camera's side), and the share of a surface's colour it shows facing away from the light.
    static constexpr Vector3 kToLight{-0.35f, 0.8f, -0.5f};
    static constexpr float kAmbient = 0.45f;

private:
    struct GpuMesh
    {
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };
    struct SpriteVertex
    {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };

    // What the drawing half of a frame does, in order: one step per pass (or per stretch of the blended
    // pass), each a range of mesh batches or of sprite runs.
    enum class Pass
    {
        OpaqueMeshes,
        BlendedMeshes,
        BlendedSprites,
        WorldCanvases,
        ScreenUi
    };
    struct DrawStep
    {
        Pass pass;
        size_t first, end; // into m_Batches for meshes, into m_SpriteRuns for sprites
    };
    // One instanced draw: instances [first, first + count) of the frame's instance buffer.
    struct MeshBatch
    {
        PrimitiveKind kind;
        const Model* model; // null: the primitive of `kind`
        bool mirrored;
        size_t first, count;
    };
    // Quads that sample one texture: vertices [first, first + count) of the frame's sprite buffer.
    struct SpriteRun
    {
        GLuint texture; // 0: the atlas
        bool picture;
        size_t first, count;
        bool additive = false; // adds its light rather than covering by its alpha
    };

    bool BuildMeshes(std::string& error);
    const GpuMesh& ModelMesh(const Model& model);
    GpuMesh UploadMesh(const std::vector<float>& interleaved, bool coloured,
                       const std::vector<std::uint32_t>& indices);
    void BuildStreams();
    void UploadAtlas();
    void Release();

    // Gathering: the passes, in the order they draw.
    void Gather(World& world, const Camera* camera);
    // The camera's view with the picture-only shake of the camera step added.
    static Matrix4x4 ShakenView(World& world, const Camera& camera);
    void GatherOpaque();
    void GatherBlended(const Camera& camera);
    void GatherWorldCanvases();
    void GatherScreenUi(World& world);
    // Adds draws' instances to the frame's and returns where they begin.
    size_t AddInstances(const std::vector<MeshDraw>& draws);
    // Records draws[first, end), whose instances begin at `base`, as instanced runs of one step.
    void AddMeshRuns(Pass pass, const std::vector<MeshDraw>& draws, size_t first, size_t end, size_t base);
    // Records the quads added since the last step as one step.
    void EndSprites(Pass pass);
    void CloseRun();

    // Drawing.
    void Upload();
    void BeginFrame();
    void DrawSteps();
    void UseMeshProgram();
    void DrawMeshes(const DrawStep& step);
    void DrawBatch(const MeshBatch& batch, GLuint& boundArray);
    void DrawSprites(const DrawStep& step, const Matrix4x4& transform);

    // The light (GlesDrawerLight.cpp): this frame's sun, sky and fog, and its shadow pass.
    struct FrameLight
    {
        Vector3 toLight;
        Color clear;
        Vector3 lightColor, skyAmbient, groundAmbient, fogColor;
        float shadowStrength = 0.0f;
        float shadowDistance = 0.0f;
        float fogStart = 0.0f, fogScale = 0.0f; // scale: 1 / the fog's length; 0 for no fog
    };
    struct LightUniforms
    {
        GLint toLight = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1, shadowStrength = -1,
              shadowMap = -1, shadowMatrix = -1, shadowNormalOffset = -1, cameraPosition = -1, fogColor = -1,
              fog = -1;
    };
    void BuildShadows();
    void ChooseLight(const Camera* camera);
    void GatherShadowCasters(const Camera& camera);
    void DrawShadowPass();
    void SetLightUniforms();

    void AddQuad(const Vector3 (&corners)[4], const AtlasRegion& uv, Color color);
    // Quads from here on sample `texture` (0: the atlas), as a picture or as coverage, blended by alpha or
    // added.
    void UseTexture(GLuint texture, bool picture, bool additive = false);
    // Lays text out in a box whose bottom-left corner is `origin` and whose local x and y run along the axes
    // (one box unit = one axis length). With an outline the glyphs are first drawn `outline` box units
    // out in eight directions in the outline's colour.
    struct TextOutline
    {
        float width = 0.0f; // box units; 0: none
        Color color;
    };
    void AddTextOnAxes(std::string_view text, float em, TextAlignment alignment, Vector3 origin,
                       Vector3 xAxis, Vector3 yAxis, float boxWidth, float boxHeight, Color color,
                       TextOutline outline);
    void AddGlyphs(Vector3 origin, Vector3 xAxis, Vector3 yAxis, Color color);
    static TextOutline OutlineOf(const TextLabel& label, float unitsToBox, float alpha);
    void AddUiItem(const UiDrawItem& item);
    void AddParticles(const ParticleGroup& group, Vector3 right, Vector3 up);
    void AddWorldLabel(const UiWorldLabel& label, Vector3 right, Vector3 up);

    Engine& m_Engine;
    GlesApi m_Gl;
    bool m_Ready = false;
    std::string m_Description;
    Vector2Int m_Viewport{540, 960};

    ShaderProgram m_MeshProgram;
    GLint m_MeshViewProjection = -1;
    LightUniforms m_MeshLight;
    ShaderProgram m_ShadowProgram;
    GLint m_ShadowViewProjection = -1;
    ShadowMap m_Shadow;
    FrameLight m_Light;
    ShadowFrame m_ShadowFrame;
    Vector3 m_CameraPosition;
    size_t m_ShadowFirst = 0, m_ShadowEnd = 0; // this frame's shadow pass: a range of m_Batches
    std::vector<MeshDraw> m_Casters;           // this frame's, grouped by mesh
    std::array<float, 6> m_MeshRadius{};       // by PrimitiveKind: from its origin to its farthest vertex
    ShaderProgram m_SpriteProgram;
    GLint m_SpriteTransform = -1;
    GLint m_SpriteAtlas = -1;
    GLint m_SpritePicture = -1;

    std::array<GpuMesh, 6> m_Meshes{};  // by PrimitiveKind
    std::vector<GpuMesh> m_ModelMeshes; // by Model::index, each uploaded when first drawn
    BufferRing m_InstanceRing;
    BufferRing m_SpriteRing;
    std::array<GLuint, BufferRing::kBuffers> m_SpriteArrays{}; // one per buffer of m_SpriteRing
    GLuint m_AtlasTexture = 0;
    FontAtlas m_Font;

    enum class BlendedKind
    {
        Mesh,
        Particles,
        Label
    };
    struct Blended
    {
        float depth;
        BlendedKind kind;
        size_t index; // into the list of its kind
    };

    SceneDrawList m_List;
    std::vector<Blended> m_Blended; // this frame's blended pass, farthest first
    Matrix4x4 m_ViewProjection;
    Matrix4x4 m_ScreenProjection;
    // The frame as gathered: its instances and quads, and the steps that draw them.
    std::vector<MeshInstanceData> m_Instances;
    std::vector<SpriteVertex> m_Sprites;
    std::vector<MeshBatch> m_Batches;
    std::vector<SpriteRun> m_SpriteRuns;
    std::vector<DrawStep> m_Steps;
    SpriteRun m_OpenRun{0, false, 0, 0}; // the texture quads are being added for, from its first vertex
    size_t m_StepRuns = 0;               // the first sprite run no step holds yet
    bool m_MeshUniformsSet = false;      // this frame's
    UiPictures m_Pictures;
    std::vector<GlyphQuad> m_Glyphs; // one label's layout, reused
    DrawStats m_Stats;
};
} // namespace platform
