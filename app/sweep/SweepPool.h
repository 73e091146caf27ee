// SweepPool: plays the runs of a sweep plan in worker processes (this program started again with --worker),
// one run in flight per worker, and hands back each run's line in the order of the plan, whichever worker
// finished it first. What the workers write on stderr is passed on, each distinct line once.
//
// A worker says "ready" before it is given a run. One that dies while playing takes only its run with it:
// that run gets an error line, and a new worker takes its place. One that runs past the time cap is killed
// and its run gets a timeout line. Workers that die before they are ready (or before they take a run) are
// not charged to any run; after a few in a row no more are started, and the pool ends when the last one is
// gone. Workers run in process
// groups of their own and die with the pool, so a Ctrl-C or a kill of the sweep's group reaches the pool
// alone, which then ends them.
#pragma once

#include "app/sweep/SweepRun.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fusebolt_sim
{
struct SweepProgress
{
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double seconds = 0.0; // since the pool started
};

struct SweepPoolConfig
{
    std::string program;                 // the worker program
    std::vector<std::string> workerArgs; // its arguments
    int workers = 1;
    double runTimeout = 60.0; // seconds on the clock for one run, or for a worker to get ready; 0: no cap
    int stopFd = -1;          // once readable (a signal handler writes to it), the pool stops; -1: none
    // Gets each distinct line the workers write on stderr, once (null: dropped).
    std::function<void(const std::string&)> note;
};

// The worker's first line, before it reads a run.
inline constexpr const char* kSweepWorkerReady = "ready";

class SweepPool
{
public:
    using LineSink = std::function<void(std::uint64_t index, const std::string& line)>;
    using ProgressSink = std::function<void(const SweepProgress&)>;

    enum class Ending
    {
        Complete, // every run has its line
        Stopped,  // the stop descriptor became readable; the workers were ended
        Failed,   // no worker is left (or none could start); `error` says why
    };

    explicit SweepPool(SweepPoolConfig config) : m_Config(std::move(config)) {}

    // Plays every run of the plan; `sink` gets the lines in plan order, `progress` is told after each
    // finished run. Short of Complete, the lines handed on are the plan's first ones, without a gap.
    Ending Run(const SweepPlan& plan, const LineSink& sink, const ProgressSink& progress, std::string& error);

private:
    SweepPoolConfig m_Config;
};

// The worker's side: says it is ready, then reads one job line at a time from stdin, writes its result line
// to stdout and flushes; error log lines go to stderr.
int RunSweepWorker(const SweepSetup& setup);
} // namespace fusebolt_sim
