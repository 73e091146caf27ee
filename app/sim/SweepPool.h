// SweepPool: plays a list of sweep jobs in worker processes (this program started again with --worker), one
// job in flight per worker, and hands back each job's line in the order of the list, whichever worker
// finished it first. What the workers write on stderr is passed on, each distinct line once. A worker that
// dies takes only its job with it: that job gets an error line, and a new worker takes its place.
#pragma once

#include "app/sim/SweepRun.h"

#include <functional>
#include <string>
#include <vector>

namespace fusebolt_sim
{
struct SweepProgress
{
    size_t done = 0;
    size_t total = 0;
    double seconds = 0.0; // since the pool started
};

struct SweepPoolConfig
{
    std::string program;                 // the worker program
    std::vector<std::string> workerArgs; // its arguments
    int workers = 1;
    // Gets each distinct line the workers write on stderr, once (null: dropped).
    std::function<void(const std::string&)> note;
};

class SweepPool
{
public:
    using LineSink = std::function<void(size_t index, const std::string& line)>;
    using ProgressSink = std::function<void(const SweepProgress&)>;

    explicit SweepPool(SweepPoolConfig config) : m_Config(std::move(config)) {}

    // Plays every job; `sink` gets the lines in job order, `progress` is told after each finished job.
    // False (with the reason) when no worker could be started.
    bool Run(const std::vector<SweepJob>& jobs, const LineSink& sink, const ProgressSink& progress,
             std::string& error);

private:
    SweepPoolConfig m_Config;
};

// The worker's side: reads one job line at a time from stdin, writes its result line to stdout and flushes;
// error log lines go to stderr.
int RunSweepWorker(const SweepSetup& setup);
} // namespace fusebolt_sim
