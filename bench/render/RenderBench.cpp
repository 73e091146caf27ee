// What drawing costs a frame at 540 x 960 on the machine's GL (Mesa's software llvmpipe here, through SDL's
// offscreen driver): a whole frame until the GL has finished, the drawer's own time on the calling thread,
// reading the scene, and what a frame asks of the GL, counted call by call.
#include "app/desktop/DesktopWindow.h"
#include "game/GameTypes.h"

#include "platform/camera/Camera.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlesDrawer.h"
#include "platform/gles/SceneDrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "tests/gles/CountingGl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace platform;

namespace
{
// A stretch of track as a level shows it: a floor and rails, 300 boxes (pick-ups, bricks, blocks; one in six
// transparent and fading with distance), five world labels, a burst of sparks and a screen canvas with a bar,
// three labels and a button.
class TrackScene
{
public:
    TrackScene() : m_Runtime(Config())
    {
        World& world = m_Runtime.GetWorld();
        m_Runtime.input.SetScreen({540, 960});
        SceneObject& camera = world.CreateObject("Camera");
        camera.SetTag(Camera::kMainCameraTag);
        camera.GetTransform().SetPosition({0, 7, -9});
        camera.GetTransform().SetEulerAngles({28, 0, 0});
        camera.AddComponent<Camera>();

        Box(world, {0, -0.1f, 40}, {6, 0.2f, 100}, Color(0.8f, 0.8f, 0.75f));
        Box(world, {-3.2f, 0.2f, 40}, {0.4f, 0.6f, 100}, Color(0.45f, 0.42f, 0.4f));
        Box(world, {3.2f, 0.2f, 40}, {0.4f, 0.6f, 100}, Color(0.45f, 0.42f, 0.4f));
        for (int i = 0; i < 300; ++i)
        {
            const float x = -2.5f + static_cast<float>(i % 6);
            const float z = 2.0f + static_cast<float>(i / 6) * 1.6f;
            const bool glass = i % 6 == 5;
            const float fade = glass ? std::max(0.1f, 1.0f - z / 80.0f) : 1.0f;
            Box(world, {x, 0.3f + static_cast<float>(i % 3) * 0.4f, z}, {0.6f, 0.6f, 0.6f},
                Color(0.3f + 0.1f * (i % 7), 0.4f, 0.9f - 0.1f * (i % 5), fade), glass);
        }
        for (int i = 0; i < 5; ++i)
        {
            SceneObject& o = world.CreateObject("Label");
            o.GetTransform().SetPosition({0, 2, 6.0f + 8.0f * i});
            auto& label = o.AddComponent<TextLabel>();
            label.SetWorldSpace(true);
            label.SetText("+" + std::to_string(i + 2));
            label.SetFontSize(12);
        }
        SceneObject& sparks = world.CreateObject("Sparks");
        sparks.GetTransform().SetPosition({1, 0.5f, 12});
        auto& effect = sparks.AddComponent<ParticleEffect>();
        effect.SetRateOverTime(100);
        effect.SetStartLifetime(1, 1);
        effect.SetStartSize(0.15f);
        effect.SetRandomSeed(3);
        effect.Play();

        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>().SetReferenceResolution({1080, 1920});
        SceneObject& bar = Element(world, canvas, {0, 1770}, {1080, 150});
        bar.AddComponent<UiImage>().SetColor(Color(0, 0, 0, 0.35f));
        Element(world, bar, {30, 0}, {500, 150}).AddComponent<TextLabel>().SetText("LEVEL 12");
        Element(world, bar, {550, 0}, {500, 150}).AddComponent<TextLabel>().SetText("x 37");
        SceneObject& button = Element(world, canvas, {220, 200}, {640, 180});
        button.AddComponent<UiImage>().SetColor(Color(1, 0.55f, 0.1f));
        button.AddComponent<UiButton>();
        Element(world, button, {0, 0}, {640, 180}).AddComponent<TextLabel>().SetText("TAP TO PLAY");
        // A second of play, so the sparks are in full flow and the canvas is fitted.
        for (int i = 0; i < 60; ++i)
            m_Runtime.Tick();
    }

    ~TrackScene() { std::filesystem::remove_all(m_Data); }

    World& GetWorld() { return m_Runtime.GetWorld(); }
    Engine& GetEngine() { return m_Runtime.engine; }

private:
    RuntimeConfig Config()
    {
        m_Data =
            std::filesystem::temp_directory_path() / ("fusebolt-render-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Data);
        RuntimeConfig config;
        config.dataFolder = m_Data;
        return config;
    }

    static void Box(World& world, Vector3 position, Vector3 scale, Color color, bool transparent = false)
    {
        SceneObject& o = world.CreateObject("Box");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(
            std::make_shared<Material>("Box", color, transparent));
    }

    static SceneObject& Element(World& world, SceneObject& parent, Vector2 corner, Vector2 size)
    {
        SceneObject& o = world.CreateObject("Element", &parent.GetTransform());
        auto& rect = o.AddComponent<UiRect>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(corner);
        return o;
    }

    std::filesystem::path m_Data;
    Runtime m_Runtime;
};

// The window, its context and a drawer over the scene; empty (with the reason) when this machine has none.
// With `counted`, every GL call the drawer makes goes through gles_test::CountingGl.
struct Drawing
{
    explicit Drawing(bool counted = false)
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (window.Open("bench", {540, 960}, error) != desktop::DesktopWindow::OpenResult::Opened)
            return;
        GlProcLoader loader = &desktop::DesktopWindow::ProcAddress;
        if (counted && !gles_test::CountingGl::Start(loader, error))
            return;
        if (counted)
            loader = &gles_test::CountingGl::Loader;
        drawer = std::make_unique<GlesDrawer>(scene.GetEngine());
        if (!drawer->Initialise(loader, FontAtlas::kDefaultFontPath, error))
            drawer.reset();
        else
            drawer->SetViewport(window.DrawableSize());
    }
    ~Drawing() { drawer.reset(); }

    TrackScene scene;
    desktop::DesktopWindow window;
    std::unique_ptr<GlesDrawer> drawer;
    std::string error;
};

void Describe(benchmark::State& state, const Drawing& d)
{
    const DrawStats& s = d.drawer->LastStats();
    state.counters["opaque"] = s.opaqueMeshes;
    state.counters["transparent"] = s.transparentMeshes;
    state.counters["particles"] = s.particles;
    state.counters["glyphs"] = s.glyphs;
    state.counters["drawCalls"] = s.drawCalls;
    state.SetLabel(d.drawer->ContextDescription());
}

// A whole frame: the drawer's calls and the GL finishing the picture.
void BM_Frame540x960(benchmark::State& state)
{
    Drawing d;
    if (!d.drawer)
    {
        state.SkipWithError(("no OpenGL ES 3 drawing here: " + d.error).c_str());
        return;
    }
    for (auto _ : state)
    {
        d.drawer->Draw(d.scene.GetWorld());
        d.drawer->Finish();
    }
    Describe(state, d);
}
BENCHMARK(BM_Frame540x960)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drawer's time on the calling thread: reading the scene, building instances and quads, issuing calls
// (the GL finishes the previous frame outside the timing).
void BM_DrawerCpu(benchmark::State& state)
{
    Drawing d;
    if (!d.drawer)
    {
        state.SkipWithError(("no OpenGL ES 3 drawing here: " + d.error).c_str());
        return;
    }
    for (auto _ : state)
    {
        d.drawer->Draw(d.scene.GetWorld());
        state.PauseTiming();
        d.drawer->Finish();
        state.ResumeTiming();
    }
    Describe(state, d);
}
BENCHMARK(BM_DrawerCpu)->Unit(benchmark::kMicrosecond);

// The GL calls of one frame of the track scene, once the drawer has settled (its buffers sized): in all,
// buffer re-allocations (glBufferData), uploads (glBufferSubData) and draws. Not a timing: the counters are
// the result.
void BM_GlCallsPerFrame(benchmark::State& state)
{
    Drawing d(true);
    if (!d.drawer)
    {
        state.SkipWithError(("no OpenGL ES 3 drawing here: " + d.error).c_str());
        return;
    }
    for (int i = 0; i < 4; ++i)
        d.drawer->Draw(d.scene.GetWorld());
    gles_test::GlCalls calls;
    for (auto _ : state)
    {
        gles_test::CountingGl::Reset();
        d.drawer->Draw(d.scene.GetWorld());
        calls = gles_test::CountingGl::Calls();
        d.drawer->Finish(); // outside the count
    }
    state.counters["glCalls"] = calls.Total();
    state.counters["bufferData"] = calls.Of("glBufferData");
    state.counters["bufferSubData"] = calls.Of("glBufferSubData");
    state.counters["attribPointers"] = calls.Of("glVertexAttribPointer");
    Describe(state, d);
}
BENCHMARK(BM_GlCallsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first level as the game shows it two seconds in (the autoplayer-free main menu over the track); with
// `counted`, its GL calls a frame as counters.
void BM_Level0Frame540x960(benchmark::State& state, bool counted)
{
    Tandrel::RegisterGameTypes();
    Log::SetDebugEnabled(false);
    Drawing d;
    if (!d.drawer)
    {
        state.SkipWithError(("no OpenGL ES 3 drawing here: " + d.error).c_str());
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("fusebolt-level-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    {
        RuntimeConfig config;
        config.contentRoot = FUSEBOLT_CONTENT_DIR;
        config.dataFolder = data;
        Runtime level(config);
        std::vector<std::string> problems;
        if (!level.LoadBuildList(problems) || !level.LoadScene(0))
        {
            state.SkipWithError("the first level does not load");
            return;
        }
        level.input.SetScreen({540, 960});
        for (int i = 0; i < 120; ++i)
            level.Tick();
        GlesDrawer drawer(level.engine);
        std::string error;
        GlProcLoader loader = &desktop::DesktopWindow::ProcAddress;
        if (counted && !gles_test::CountingGl::Start(loader, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        if (counted)
            loader = &gles_test::CountingGl::Loader;
        if (!drawer.Initialise(loader, FontAtlas::kDefaultFontPath, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        drawer.SetViewport({540, 960});
        for (int i = 0; i < 4; ++i)
            drawer.Draw(level.GetWorld()); // the buffers sized
        for (auto _ : state)
        {
            if (counted)
                gles_test::CountingGl::Reset();
            drawer.Draw(level.GetWorld());
            drawer.Finish();
        }
        if (counted)
        {
            const gles_test::GlCalls& calls = gles_test::CountingGl::Calls();
            state.counters["glCalls"] = calls.Total() - calls.Of("glFinish");
            state.counters["bufferData"] = calls.Of("glBufferData");
            state.counters["bufferSubData"] = calls.Of("glBufferSubData");
        }
        state.counters["opaque"] = drawer.LastStats().opaqueMeshes;
        state.counters["transparent"] = drawer.LastStats().transparentMeshes;
        state.counters["glyphs"] = drawer.LastStats().glyphs;
        state.counters["drawCalls"] = drawer.LastStats().drawCalls;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK_CAPTURE(BM_Level0Frame540x960, timed, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Level0Frame540x960, glCalls, true)->Unit(benchmark::kMillisecond)->Iterations(10);

// Reading the scene alone, no GL at all.
void BM_CollectScene(benchmark::State& state)
{
    TrackScene scene;
    SceneDrawList list;
    const Camera* camera = Camera::Main(scene.GetWorld());
    for (auto _ : state)
    {
        list.Collect(scene.GetWorld(), camera);
        benchmark::DoNotOptimize(list.Opaque().data());
    }
    state.counters["meshes"] = static_cast<double>(list.Opaque().size() + list.Transparent().size());
}
BENCHMARK(BM_CollectScene)->Unit(benchmark::kMicrosecond);
} // namespace
