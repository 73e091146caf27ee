// Whole levels headless: how much faster than real time an autoplayed level runs, what loading a level
// scene costs, and how much memory a running level holds.
#include "app/sim/SimSession.h"

#include "platform/log/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A fresh data folder per run, removed afterwards.
struct DataFolder
{
    std::filesystem::path path;
    DataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fusebolt-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~DataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path& Root() const { return path; }
};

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

void BM_AutoplayedLevel(benchmark::State& state)
{
    platform::Log::SetDebugEnabled(false);
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0.0, wallSeconds = 0.0, resident = 0.0;
    for (auto _ : state)
    {
        DataFolder data;
        fusebolt_sim::SimSession session(Config(data.Root(), level));
        std::vector<std::string> problems;
        if (!session.Start(problems))
        {
            state.SkipWithError(problems.empty() ? "the content does not load" : problems[0].c_str());
            return;
        }
        auto start = std::chrono::steady_clock::now();
        fusebolt_sim::LevelResult result = session.PlayLevel();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += static_cast<double>(result.frames) / 60.0;
        resident = std::max(resident, ResidentMiB());
        benchmark::DoNotOptimize(result.dynamite);
    }
    state.counters["x_real_time"] = gameSeconds / wallSeconds;
    state.counters["resident_MiB"] = resident;
    state.counters["us_per_frame"] = wallSeconds * 1e6 / (gameSeconds * 60.0);
}
BENCHMARK(BM_AutoplayedLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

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
} // namespace
