// What each level asks of the GL frame by frame with its light and shadows on: the autoplayer plays the level
// in the desktop front-end on SDL's offscreen driver (540 x 960, Mesa's llvmpipe here) from the menu to the
// win screen, and the busiest frame's draw calls (the shadow pass's with them; the budget is 100) and
// shadow casters are reported with the frame they came in, beside the mean frame time.
#include "app/desktop/DesktopApp.h"
#include "bench/support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kFrames = 2100; // past the win screen of the longest level

void BM_LevelBusiestFrame(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state)
    {
        fusebolt_bench::DataFolder data;
        desktop::DesktopOptions options;
        options.level = static_cast<int>(state.range(0));
        options.autoplay = true;
        options.dataDir = data.Root().string();
        desktop::DesktopApp app(options);
        std::string error;
        if (app.Start(error, "level light bench") != desktop::DesktopApp::StartResult::Started ||
            !app.LoadLevel(error))
        {
            state.SkipWithError(("no level to draw here: " + error).c_str());
            return;
        }
        int busiest = 0, busiestFrame = 0, casters = 0, shadowed = 0;
        double seconds = 0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            if (!app.Frame(1.0f / 60.0f))
                break;
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const platform::DrawStats& stats = app.Drawer().LastStats();
            if (stats.drawCalls > busiest)
            {
                busiest = stats.drawCalls;
                busiestFrame = frame;
                casters = stats.shadowCasters;
            }
            shadowed += stats.shadowCasters > 0 ? 1 : 0;
        }
        state.counters["busiestDrawCalls"] = busiest;
        state.counters["busiestFrame"] = busiestFrame;
        state.counters["castersThen"] = casters;
        state.counters["shadowedFrames"] = shadowed;
        state.counters["meanFrameMs"] = seconds * 1000.0 / kFrames;
        state.counters["shadows"] = app.Drawer().HasShadows() ? 1 : 0;
    }
}
BENCHMARK(BM_LevelBusiestFrame)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
