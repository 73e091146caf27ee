// What the autoplayer costs a frame: the same level played twice in one process, once by the autoplayer and
// once from the input it recorded, so the frames are the same and the difference is the player's looking
// and steering. Also how many sweep runs (one level, fresh install) a worker plays a second.
#include "app/session/SimSession.h"
#include "app/sweep/SweepRun.h"

#include "platform/log/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace
{
// This thread's processor time: on a machine shared with other builds, wall time says more about them.
double ThreadSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Played
{
    double seconds = 0.0;
    long long frames = 0;
    std::optional<platform::InputScript> recorded;
};

// One level from a fresh install, by the autoplayer (recording its input) or from `script`.
std::optional<Played> PlayOnce(int level, const platform::InputScript* script)
{
    fusebolt_sim::ScratchFolder data(std::filesystem::temp_directory_path());
    fusebolt_sim::SimConfig config;
    config.level = level;
    config.seed = 1;
    config.dataFolder = data.Path();
    config.contentRoot = FUSEBOLT_CONTENT_DIR;
    config.autoplay = script == nullptr;
    config.record = script == nullptr;
    if (script)
        config.input = *script;
    fusebolt_sim::SimSession session(config);
    std::vector<std::string> problems;
    if (!session.Start(problems))
        return std::nullopt;
    const double start = ThreadSeconds();
    const fusebolt_sim::LevelResult result = session.PlayLevel();
    Played played;
    played.seconds = ThreadSeconds() - start;
    played.frames = result.frames;
    if (session.Recorded())
        played.recorded = *session.Recorded();
    return played;
}

void BM_AutoplayerFrameCost(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    const int level = static_cast<int>(state.range(0));
    auto first = PlayOnce(level, nullptr);
    if (!first || !first->recorded)
    {
        state.SkipWithError("the content does not load");
        return;
    }
    const platform::InputScript script = *first->recorded;
    double autoplayed = 0.0, replayed = 0.0;
    long long frames = 0;
    for (auto _ : state)
    {
        auto a = PlayOnce(level, nullptr);
        auto b = PlayOnce(level, &script);
        if (!a || !b || a->frames != b->frames)
        {
            state.SkipWithError("the replay did not play the same frames");
            return;
        }
        autoplayed += a->seconds;
        replayed += b->seconds;
        frames += a->frames;
    }
    state.counters["us_per_frame_autoplayed"] = autoplayed * 1e6 / static_cast<double>(frames);
    state.counters["us_per_frame_replayed"] = replayed * 1e6 / static_cast<double>(frames);
    state.counters["autoplayer_us_per_frame"] = (autoplayed - replayed) * 1e6 / static_cast<double>(frames);
}
BENCHMARK(BM_AutoplayerFrameCost)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SweepRun(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    fusebolt_sim::SweepSetup setup;
    setup.contentRoot = FUSEBOLT_CONTENT_DIR;
    const char* model = state.range(1) == 0 ? "perfect" : "casual";
    std::uint64_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fusebolt_sim::PlaySweepJob({static_cast<int>(state.range(0)), seed++, model}, setup));
    state.counters["runs_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SweepRun)->ArgsProduct({{0, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
