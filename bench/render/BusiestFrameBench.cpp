// The busiest frame of every level, as the drawer counts it: the autoplayer plays each level through its
// finale while the drawer draws every other frame, and the largest draw call and triangle counts of any one
// frame are the figures (budgets: 100 draw calls and 60,000 triangles a frame). The time is that of the
// whole run, drawing included; the counts are what to read.
#include "app/desktop/DesktopWindow.h"
#include "app/session/SimSession.h"

#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlesDrawer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace platform;

namespace
{
void BM_BusiestFrameOfLevel(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    desktop::DesktopWindow window;
    std::string error;
    if (window.Open("bench", {540, 960}, error) != desktop::DesktopWindow::OpenResult::Opened)
    {
        state.SkipWithError(("no window here: " + error).c_str());
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("fusebolt-busiest-bench-" + std::to_string(::getpid()));
    int drawCalls = 0, triangles = 0, meshes = 0;
    long long frames = 0;
    for (auto _ : state)
    {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        fusebolt_sim::SimConfig config;
        config.level = static_cast<int>(state.range(0));
        config.seed = 1;
        config.autoplay = true;
        config.contentRoot = FUSEBOLT_CONTENT_DIR;
        config.dataFolder = data;
        fusebolt_sim::SimSession session(config);
        std::vector<std::string> problems;
        if (!session.Start(problems))
        {
            state.SkipWithError("the level does not start");
            return;
        }
        GlesDrawer drawer(session.GetRuntime().engine);
        if (!drawer.Initialise(&desktop::DesktopWindow::ProcAddress, FontAtlas::kDefaultFontPath, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        drawer.SetViewport(window.DrawableSize());
        session.BeginLevel();
        for (frames = 0; !session.StepLevel(); ++frames)
        {
            if (frames % 2)
                continue;
            drawer.Draw(session.GetRuntime().GetWorld());
            const DrawStats& s = drawer.LastStats();
            drawCalls = std::max(drawCalls, s.drawCalls);
            triangles = std::max(triangles, s.triangles);
            meshes = std::max(meshes, s.opaqueMeshes + s.transparentMeshes);
        }
        drawer.Finish();
    }
    std::filesystem::remove_all(data);
    state.counters["maxDrawCalls"] = drawCalls;
    state.counters["maxTriangles"] = triangles;
    state.counters["maxMeshes"] = meshes;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_BusiestFrameOfLevel)->DenseRange(0, 3)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
