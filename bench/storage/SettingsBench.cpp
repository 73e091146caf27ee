// What a stored setting costs: a durable write (two syncs and a rename, never on a per-frame path), a read,
// and loading the file at startup.
#include "platform/storage/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
using platform::Settings;

// A fresh folder under the system's temporary folder (TMPDIR), on the disk the benchmark is meant to measure.
class BenchFolder
{
public:
    BenchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fusebolt-storage-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// The game keeps four keys; the larger store shows how the cost grows with the file.
void FillKeys(Settings& settings, int keyCount)
{
    const char* gameKeys[] = {"CurenetLevel", "TotalScore", "Level", "LevelFake"};
    for (int index = 0; index < keyCount; ++index)
        settings.SetInt(index < 4 ? gameKeys[index] : "Key" + std::to_string(index), index);
}

void BM_SetIntDurable(benchmark::State& state)
{
    BenchFolder folder;
    if (folder.Path().empty())
    {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    Settings settings(folder.Path() / "settings.json");
    FillKeys(settings, static_cast<int>(state.range(0)));

    int value = 0;
    for (auto _ : state)
        settings.SetInt("CurenetLevel", ++value); // a new value each time, so every call writes
    if (!settings.IsSaved())
        state.SkipWithError("the settings file could not be written");
}
BENCHMARK(BM_SetIntDurable)->Arg(4)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetInt(benchmark::State& state)
{
    BenchFolder folder;
    Settings settings(folder.Path() / "settings.json");
    FillKeys(settings, 4);

    for (auto _ : state)
        benchmark::DoNotOptimize(settings.GetInt("TotalScore"));
}
BENCHMARK(BM_GetInt);

void BM_LoadSettings(benchmark::State& state)
{
    BenchFolder folder;
    const auto file = folder.Path() / "settings.json";
    {
        Settings settings(file);
        FillKeys(settings, 4);
    }

    for (auto _ : state)
    {
        Settings settings(file);
        benchmark::DoNotOptimize(settings.GetInt("Level"));
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);
} // namespace
