// The content's two costs a player feels: a first launch (a fresh process: start, open the content, build
// and wake level 0, one frame) and a level change in a running game (the next level built, the old one gone),
// each from the build's pack and from the JSON folder it is made from.
#include "bench/support/DataFolder.h"
#include "game/GameTypes.h"

#include "platform/analytics/RecordingAnalyticsClientA.h"
#include "platform/analytics/RecordingAttributionClientB.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Argument 0: the JSON folder; 1: the build's pack.
const char* ContentOf(const benchmark::State& state)
{
    return state.range(0) ? FUSEBOLT_PACKED_CONTENT_DIR : FUSEBOLT_CONTENT_DIR;
}

using fusebolt_bench::DataFolder;

// CPU time (user and system) of the whole probe process, from exec to exit, in ms; < 0 when it failed.
double ProbeMilliseconds(const char* content)
{
    DataFolder data;
    std::vector<std::string> args = {FUSEBOLT_FIRST_LAUNCH_PROBE, content, data.path.string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1.0;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
}

// The counter is the median run's CPU time: the machine's other work shows in single runs, rarely in it.
void BM_FirstLaunchFreshProcess(benchmark::State& state)
{
    std::vector<double> runs;
    for (auto _ : state)
    {
        const double ms = ProbeMilliseconds(ContentOf(state));
        if (ms < 0.0)
        {
            state.SkipWithError("the first launch probe failed");
            return;
        }
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    state.counters["cpu_ms"] = runs[runs.size() / 2];
}
BENCHMARK(BM_FirstLaunchFreshProcess)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pack")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

// A game on level 0 changes to the argument's level, as the win screen's button does: the first time that
// level is built in the game (its document read from the content, then its objects built and woken, the old
// level's gone). Level 0 again is the lose screen's restart, built from the document already read.
void BM_LevelChange(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    Tandrel::RegisterGameTypes();
    const int level = static_cast<int>(state.range(1));
    for (auto _ : state)
    {
        state.PauseTiming();
        DataFolder data;
        platform::RecordingAnalyticsClientA clientA;
        platform::RecordingAttributionClientB clientB;
        platform::RuntimeConfig config;
        config.contentRoot = ContentOf(state);
        config.dataFolder = data.path;
        config.clientA = &clientA;
        config.clientB = &clientB;
        auto runtime = std::make_unique<platform::Runtime>(config);
        std::vector<std::string> problems;
        if (!runtime->LoadBuildList(problems) || !runtime->LoadScene(0))
        {
            state.SkipWithError("the content does not load");
            return;
        }
        runtime->Tick();
        state.ResumeTiming();
        if (!runtime->LoadScene(level))
        {
            state.SkipWithError("the level does not load");
            return;
        }
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelChange)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"pack", "level"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
} // namespace
