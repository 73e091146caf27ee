// SweepRun: one run of a sweep, played exactly as `fusebolt-sim --level L --seed S --autoplay` plays it on a
// fresh install (or, in order, as a player arrives at level L), and the JSON line that tells how it went.
#pragma once

#include "app/session/SimSession.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fusebolt_sim
{
struct SweepJob
{
    int level = 0;
    std::uint64_t seed = 1;
    std::string model = "perfect";

    // "LEVEL SEED MODEL", the form a worker reads its jobs in.
    std::string ToLine() const;
    // False when the line is not of that form.
    static bool FromLine(const std::string& line, SweepJob& job);
};

// The runs of a sweep in their fixed order: level by level, within a level model by model, within a model
// seed by seed. A run is worked out from its place in that order, so a plan of billions of runs takes no
// memory. The command line's ranges keep WholeCount() × shards far below 2^64.
//
// A plan may be one shard of the whole: shard k of n (1 ≤ k ≤ n) is the k-th of n unbroken slices, each
// of WholeCount() / n runs or one more, so shards 1 to n one after the other are the whole plan in its order.
struct SweepPlan
{
    std::vector<int> levels;
    std::vector<std::string> models;
    std::uint64_t seeds = 0; // per level and model
    std::uint64_t firstSeed = 1;
    std::uint64_t shard = 1;
    std::uint64_t shards = 1;

    std::uint64_t WholeCount() const { return levels.size() * models.size() * seeds; }
    std::uint64_t Begin() const { return WholeCount() * (shard - 1) / shards; } // in the whole plan
    std::uint64_t Count() const { return WholeCount() * shard / shards - Begin(); }
    SweepJob At(std::uint64_t index) const; // index < Count(), from the shard's first run
};

struct SweepSetup
{
    std::filesystem::path contentRoot;
    long long maxFrames = SimConfig{}.maxFrames;
    std::filesystem::path scratch; // where each run's throwaway data folder goes; empty: DefaultScratch()
    // False: each level as on a fresh install. True: as a player who won the levels before it, whose level
    // counter is past the first two levels' starter gift from level 2 on.
    bool inOrder = false;
    // The worker's clips, read once for all its runs; null: each run reads them.
    platform::ClipCache* clips = nullptr;
};

// A fresh folder for one run under `base`, removed with everything in it afterwards; Path() is empty when it
// could not be made.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::filesystem::path& base);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// Memory-backed /dev/shm where there is one (a run's settings writes then cost no disk flushes), else the
// system's temporary folder.
std::filesystem::path DefaultScratch();

// Plays the job in a data folder of its own (made and removed here) and returns its line. A run that cannot
// be played (unknown model, content that does not load) gives a line with the outcome "error" and the reason.
nlohmann::ordered_json PlaySweepJob(const SweepJob& job, const SweepSetup& setup);

// The line for a finished run.
nlohmann::ordered_json SweepLine(const SweepJob& job, const LevelResult& result, bool inOrder = false);
// The line for a run that could not be played.
nlohmann::ordered_json SweepErrorLine(const SweepJob& job, const std::string& error);
// The line for a run stopped because it took longer than `seconds` on the clock.
nlohmann::ordered_json SweepTimeoutLine(const SweepJob& job, double seconds);
} // namespace fusebolt_sim
