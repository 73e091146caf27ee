// Whole levels headless: how much faster than real time an autoplayed level runs, what loading a level
// scene costs, and how much memory a running level holds.
#include "app/session/SimSession.h"
#include "bench/support/DataFolder.h"

#include "platform/log/Log.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using fusebolt_bench::DataFolder;

fusebolt_sim::SimConfig Config(const std::filesystem::path& data, int level)
{
    fusebolt_sim::SimConfig config;
    config.level = level;
    config.seed = 1;
    config.dataFolder = data;
    config.contentRoot = FUSEBOLT_CONTENT_DIR;
    config.autoplay = true;
    return config;
}

// Resident memory of this process in MiB.
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// CPU seconds of this thread: other loads on the machine change it far less than the wall clock.
double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A whole autoplayed level: how many times faster than real time it plays and what a frame costs on average.
void BM_AutoplayedLevel(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    const int level = static_cast<int>(state.range(0));
    const auto seed = static_cast<std::uint64_t>(state.range(1));
    double gameSeconds = 0.0, cpuSeconds = 0.0, resident = 0.0;
    for (auto _ : state)
    {
        DataFolder data;
        fusebolt_sim::SimConfig config = Config(data.Root(), level);
        config.seed = seed;
        fusebolt_sim::SimSession session(config);
        std::vector<std::string> problems;
        if (!session.Start(problems))
        {
            state.SkipWithError(problems.empty() ? "the content does not load" : problems[0].c_str());
            return;
        }
        double start = ThreadSeconds();
        fusebolt_sim::LevelResult result = session.PlayLevel();
        cpuSeconds += ThreadSeconds() - start;
        gameSeconds += static_cast<double>(result.frames) / 60.0;
        resident = std::max(resident, ResidentMiB());
        benchmark::DoNotOptimize(result.dynamite);
    }
    state.counters["x_real_time"] = gameSeconds / cpuSeconds;
    state.counters["resident_MiB"] = resident;
    state.counters["us_per_frame"] = cpuSeconds * 1e6 / (gameSeconds * 60.0);
}
BENCHMARK(BM_AutoplayedLevel)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2, 3, 4, 5}})
    ->ArgNames({"level", "seed"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Running frames before the first door, when no piece is loose: frames 150 to 300 of level 0. The argument
// adds pickups out of the runner's reach beside the track, to show how the frame grows with track objects.
void BM_CalmFrame(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    const int extra = static_cast<int>(state.range(0));
    double cpuSeconds = 0.0;
    long long frames = 0;
    for (auto _ : state)
    {
        DataFolder data;
        fusebolt_sim::SimConfig config = Config(data.Root(), 0);
        config.maxFrames = 150;
        fusebolt_sim::SimSession session(config);
        std::vector<std::string> problems;
        if (!session.Start(problems))
        {
            state.SkipWithError(problems.empty() ? "the content does not load" : problems[0].c_str());
            return;
        }
        platform::Runtime& runtime = session.GetRuntime();
        if (extra > 0)
        {
            platform::SceneObject* pickup = runtime.content.Template("Dynomite", problems);
            if (!pickup)
            {
                state.SkipWithError("no Dynomite template");
                return;
            }
            for (int i = 0; i < extra; ++i)
            {
                // Two rows 12 and 14 units off the centre line, both sides, along the level's first 90 units.
                float x = 5.0f + static_cast<float>(i / 4) * (90.0f / static_cast<float>((extra + 3) / 4));
                float z = (i % 2 ? 1.0f : -1.0f) * (i % 4 < 2 ? 12.0f : 14.0f);
                runtime.GetWorld().Instantiate(*pickup, nullptr).GetTransform().SetPosition({x, 0.5f, z});
            }
        }
        session.PlayLevel(); // the menu, the first press and the start of the run
        double start = ThreadSeconds();
        fusebolt_sim::LevelResult result = session.PlayLevel();
        cpuSeconds += ThreadSeconds() - start;
        frames += result.frames;
    }
    state.counters["us_per_frame"] = cpuSeconds * 1e6 / static_cast<double>(frames);
}
BENCHMARK(BM_CalmFrame)
    ->Arg(0)
    ->Arg(90)
    ->Arg(360)
    ->Arg(720)
    ->ArgName("pickups")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A fresh install's launch up to its first frame drawn: settings set up on disk, the first level built.
void BM_FirstLaunch(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto data = std::make_unique<DataFolder>();
        state.ResumeTiming();
        fusebolt_sim::SimSession session(Config(data->Root(), 0));
        std::vector<std::string> problems;
        if (!session.Start(problems))
        {
            state.SkipWithError(problems.empty() ? "the content does not load" : problems[0].c_str());
            return;
        }
        session.GetRuntime().Tick(1.0f / 60.0f);
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLaunch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in a process of its own, as a player's first launch is: nothing read or decoded before (the
// in-process run above shares what earlier runs of the process loaded, the sounds among them). The
// headless program plays its first frame and exits; its CPU time counts, starting the process included.
void BM_FirstLaunchFreshProcess(benchmark::State& state)
{
    double cpuSeconds = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        DataFolder data;
        const std::string folder = data.Root().string();
        std::vector<std::string> args = {FUSEBOLT_SIM_PROGRAM, "--level", "0",        "--seed", "1",
                                         "--data-dir",         folder,    "--frames", "1",      "--content",
                                         FUSEBOLT_CONTENT_DIR};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            state.SkipWithError("the headless program does not start");
            return;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the headless program failed");
            return;
        }
        cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        ++runs;
    }
    state.counters["cpu_ms"] = runs ? cpuSeconds * 1e3 / runs : 0.0;
}
BENCHMARK(BM_FirstLaunchFreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLevelScene(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    DataFolder data;
    fusebolt_sim::SimSession session(Config(data.Root(), 0));
    std::vector<std::string> problems;
    if (!session.Start(problems))
    {
        state.SkipWithError(problems.empty() ? "the content does not load" : problems[0].c_str());
        return;
    }
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(session.GetRuntime().LoadScene(level));
}
BENCHMARK(BM_LoadLevelScene)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The step whose tap leaves won level 0 for level 1, timed alone: with the next level built while the win
// screen shows (1) it only swaps the level in; built on the spot (0) it reads the whole level first. The
// slowest step while the win screen shows, slices of the build ahead and all, is "winScreenMaxMs".
void BM_LevelChangeStep(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    using Clock = std::chrono::steady_clock;
    double winScreenMax = 0.0;
    for (auto _ : state)
    {
        DataFolder data;
        fusebolt_sim::SimSession session(Config(data.Root(), 0));
        session.GetRuntime().scenes.SetBuildAhead(state.range(0) != 0);
        std::vector<std::string> problems;
        if (!session.Start(problems))
        {
            state.SkipWithError(problems.empty() ? "the content does not load" : problems[0].c_str());
            return;
        }
        session.BeginLevel();
        for (bool over = false; !over;)
        {
            const bool winShowing = session.Look().WinShowing();
            const Clock::time_point started = Clock::now();
            over = session.StepLevel();
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            if (over)
                state.SetIterationTime(seconds);
            else if (winShowing)
                winScreenMax = std::max(winScreenMax, seconds * 1000.0);
        }
    }
    state.counters["winScreenMaxMs"] = winScreenMax;
}
BENCHMARK(BM_LevelChangeStep)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace
