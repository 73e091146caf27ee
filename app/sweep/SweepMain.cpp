// fusebolt-sweep: plays levels × seeds × player models in parallel worker processes, each run as
// `fusebolt-sim --level L --seed S --autoplay` plays it on a fresh install, and writes one JSON line per run.
#include "app/session/CommandLine.h"
#include "app/session/PlayerModel.h"
#include "app/session/Versions.h"
#include "app/sweep/SweepPool.h"

#include "platform/storage/DurableFile.h"

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using fusebolt_sim::ParseNumber;

constexpr long long kMaxShards = 1000000;

struct Options
{
    std::vector<int> levels = {0, 1, 2, 3};
    long long seeds = 100;
    long long firstSeed = 1;
    long long shard = 1, shards = 1; // --shard K/N
    std::vector<std::string> models;
    long long jobs = 0;
    long long runTimeout = 60; // seconds
    std::string out = "sweep.jsonl";
    std::string contentRoot = FUSEBOLT_CONTENT_DIR;
    std::string scratch;
    fusebolt_sim::SweepSetup setup;
    bool worker = false;
    bool version = false;
};

std::vector<std::string> Split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);)
        parts.push_back(part);
    return parts;
}

// "0,2" or "0-3" or a mix; each level once, in rising order.
bool ParseLevels(const std::string& text, std::vector<int>& levels)
{
    std::set<int> found;
    for (const std::string& part : Split(text, ','))
    {
        auto dash = part.find('-');
        long long from = 0, to = 0;
        if (dash == std::string::npos)
        {
            if (!ParseNumber(part, 0, 1000, from))
                return false;
            to = from;
        }
        else if (!ParseNumber(part.substr(0, dash), 0, 1000, from) ||
                 !ParseNumber(part.substr(dash + 1), 0, 1000, to) || to < from)
            return false;
        for (long long l = from; l <= to; ++l)
            found.insert(static_cast<int>(l));
    }
    if (found.empty())
        return false;
    levels.assign(found.begin(), found.end());
    return true;
}

// "K/N" with 1 ≤ K ≤ N.
bool ParseShard(const std::string& text, long long& shard, long long& shards)
{
    const auto slash = text.find('/');
    long long k = 0, n = 0;
    if (slash == std::string::npos || !ParseNumber(text.substr(0, slash), 1, kMaxShards, k) ||
        !ParseNumber(text.substr(slash + 1), 1, kMaxShards, n) || k > n)
        return false;
    shard = k;
    shards = n;
    return true;
}

// Names from the named models, each once.
bool ParseModels(const std::string& text, std::vector<std::string>& models)
{
    std::vector<std::string> named;
    for (const std::string& name : Split(text, ','))
    {
        if (!fusebolt_sim::FindPlayerModel(name))
            return false;
        if (std::find(named.begin(), named.end(), name) == named.end())
            named.push_back(name);
    }
    if (named.empty())
        return false;
    models = std::move(named);
    return true;
}

// The options, each with what it means (--help prints them).
void Declare(fusebolt_sim::CommandLine& line, Options& o)
{
    const std::string modelNames = fusebolt_sim::PlayerModelNames();
    line.Value("--levels", "LIST", "build indices, e.g. 0,2 or 0-3 (default 0-3)",
               [&o](const std::string& text)
               { return ParseLevels(text, o.levels) ? std::string() : "build indices like 0,2 or 0-3"; });
    line.Number("--seeds", "N", "seeds per level and model (default 100), from --first-seed", o.seeds, 1,
                10000000);
    line.Number("--first-seed", "S", "the first seed (default 1)", o.firstSeed, 0, INT64_MAX / 2);
    line.Value("--shard", "K/N",
               "plays only the K-th of N equal slices of the runs (1 <= K <= N), in the same order as the "
               "whole sweep: the files of shards 1 to N one after the other are the whole sweep's file",
               [&o](const std::string& text) {
                   return ParseShard(text, o.shard, o.shards) ? std::string()
                                                              : "K/N with 1 <= K <= N, like 2/8";
               });
    line.Value("--models", "LIST", "player models (default all: " + modelNames + ")",
               [&o, modelNames](const std::string& text)
               { return ParseModels(text, o.models) ? std::string() : "player models from " + modelNames; });
    line.Number("--jobs", "N", "worker processes (default one per core)", o.jobs, 1, 256);
    line.Path(
        "--out", "FILE",
        "results, one JSON line per run (default sweep.jsonl): a regular file or a new name, written as "
        "FILE.partial until the sweep is complete",
        o.out, "a file");
    line.Number("--frames", "MAX", "caps the frames of each run (default 18000, five minutes of game time)",
                o.setup.maxFrames, 1, 100000000);
    line.Number(
        "--run-timeout", "SECONDS",
        "stops a run that takes longer on the clock and records it as a timeout (default 60; 0: no cap)",
        o.runTimeout, 0, 86400);
    line.Path("--content", "DIR", "plays another content folder (default: the game's own)", o.contentRoot,
              "a folder");
    line.Path("--scratch", "DIR",
              "where each run's throwaway data folder goes (default /dev/shm or the temporary folder)",
              o.scratch, "a folder");
    line.Switch(
        "--in-order",
        "plays each level as a player who won the levels before it (no starter gift after the first two "
        "levels) rather than as a fresh install",
        o.setup.inOrder);
    line.Switch("--version",
                "prints the fingerprints of this program and of the content it plays (--content) and exits",
                o.version);
    // The sweep starts itself again with this for each worker process.
    fusebolt_sim::CommandLine::Hide(line.Switch("--worker", "", o.worker));
}

std::string Duration(double seconds)
{
    long long s = static_cast<long long>(std::min(seconds, 1e15) + 0.5);
    if (s >= 86400)
        return fmt::format("{} d {:02} h", s / 86400, s % 86400 / 3600);
    if (s >= 3600)
        return fmt::format("{} h {:02} min", s / 3600, s % 3600 / 60);
    return s >= 60 ? fmt::format("{} min {:02} s", s / 60, s % 60) : fmt::format("{} s", s);
}

// Where this program is, so that the workers run exactly the same build.
std::string SelfPath(const char* argv0)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : self.string();
}

// What a path's file type makes it, for a line that refuses it; "" for a regular file.
std::string KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return "";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// "" when `path` names a regular file or nothing yet; else the line that refuses it. The results replace
// what the name holds, so a link, a pipe or a device would itself be replaced by a file.
std::string RefusedTarget(const std::string& path)
{
    struct stat info = {};
    if (::lstat(path.c_str(), &info) != 0)
        return "";
    const std::string kind = KindOf(info.st_mode);
    return kind.empty()
               ? ""
               : fmt::format("{}: is {}; the results are written only to a regular file or a new name", path,
                             kind);
}

// The results as they come, written beside the target and moved over it once complete, so that a cut-off
// sweep never looks finished. Only whole lines reach the file: lines are written out in whole batches, and a
// write that fails part way (a full disk) is cut back to its last whole line.
class ResultsFile
{
public:
    ResultsFile() = default;
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;
    ~ResultsFile()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }

    // False, with the line that says why, when the target or its partial file cannot be used.
    bool Open(const std::string& target, std::string& error)
    {
        m_Target = target;
        m_Partial = target + ".partial";
        for (const std::string& path : {m_Target, m_Partial})
            if (error = RefusedTarget(path); !error.empty())
                return false;
        // A partial file left by an earlier sweep is replaced by a new one, never written through: it may be
        // a hard link, or have become something else since it was looked at.
        if (::unlink(m_Partial.c_str()) != 0 && errno != ENOENT)
            return error = fmt::format("cannot replace {}: {}", m_Partial, std::strerror(errno)), false;
        m_Fd = ::open(m_Partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (m_Fd < 0)
            return error = fmt::format("cannot write {}: {}", m_Partial, std::strerror(errno)), false;
        m_LastWrite = std::chrono::steady_clock::now();
        return true;
    }

    // False once the file cannot be written (Error() says why); later lines are dropped.
    bool Add(const std::string& line)
    {
        if (!m_Error.empty())
            return false;
        m_Buffer += line;
        m_Buffer += '\n';
        // A second at most between writes, so the partial file shows how far a long sweep has got.
        const auto now = std::chrono::steady_clock::now();
        if (m_Buffer.size() >= (1u << 16) || now - m_LastWrite >= std::chrono::seconds(1))
            return Flush();
        return true;
    }

    bool Flush()
    {
        if (!m_Error.empty())
            return false;
        size_t written = 0;
        if (const int error = platform::WriteAll(m_Fd, m_Buffer, &written))
            m_Error = fmt::format("cannot write {}: {}", m_Partial, platform::ErrorText(error));
        // Whole lines only: what was written past the last full line is cut off again.
        size_t whole = m_Buffer.size();
        if (written < m_Buffer.size())
        {
            const size_t eol = m_Buffer.rfind('\n', written == 0 ? 0 : written - 1);
            whole = eol == std::string::npos || written == 0 ? 0 : eol + 1;
            if (::ftruncate(m_Fd, static_cast<off_t>(m_Bytes + whole)) != 0)
                m_Error +=
                    fmt::format(" (and it cannot be cut back to whole lines: {})", std::strerror(errno));
        }
        m_Lines += static_cast<std::uint64_t>(std::count(m_Buffer.begin(), m_Buffer.begin() + whole, '\n'));
        m_Bytes += whole;
        m_Buffer.clear();
        m_LastWrite = std::chrono::steady_clock::now();
        return m_Error.empty();
    }

    // Writes what is left, closes the file and moves it over the target.
    bool Finish(std::string& error)
    {
        const bool flushed = Flush();
        const int closed = ::close(m_Fd);
        m_Fd = -1;
        if (!flushed)
            return error = m_Error, false;
        if (closed != 0)
            return error = fmt::format("cannot write {}: {}", m_Partial, std::strerror(errno)), false;
        // The target may have been made something else while the sweep ran.
        if (error = RefusedTarget(m_Target); !error.empty())
            return false;
        std::error_code renameError;
        std::filesystem::rename(m_Partial, m_Target, renameError);
        if (renameError)
            return error =
                       fmt::format("cannot move {} to {}: {}", m_Partial, m_Target, renameError.message()),
                   false;
        return true;
    }

    std::uint64_t Lines() const { return m_Lines; } // whole lines in the file
    const std::string& Partial() const { return m_Partial; }
    const std::string& Error() const { return m_Error; }

private:
    int m_Fd = -1;
    std::string m_Target, m_Partial, m_Buffer, m_Error;
    std::uint64_t m_Lines = 0, m_Bytes = 0; // whole lines in the file, and their bytes
    std::chrono::steady_clock::time_point m_LastWrite;
};

// A signal that ends the sweep: its handler notes which and writes to a pipe the pool watches, so the
// workers are ended and the file keeps its whole lines. These live at file scope because a handler can reach
// nothing else.
volatile std::sig_atomic_t s_StopSignal = 0;
int s_StopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal)
{
    if (s_StopSignal == 0)
        s_StopSignal = signal;
    const int saved = errno;
    [[maybe_unused]] ssize_t ignored = ::write(s_StopPipe[1], "s", 1);
    errno = saved;
}

// The read end of the stop pipe, or -1. A signal ignored when the sweep started (nohup, a background job of
// a script) stays ignored.
int CatchStopSignals()
{
    if (::pipe2(s_StopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction old = {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    return s_StopPipe[0];
}

// Stops the pool without a signal (the results cannot be written).
void RequestStop()
{
    [[maybe_unused]] ssize_t ignored = ::write(s_StopPipe[1], "w", 1);
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

// "the first 37 of 1200 runs are in FILE.partial; the runs from level 1, model careful, seed 5 on are
// missing": the file holds the plan's first runs, in order.
std::string WhatIsIn(const ResultsFile& file, const fusebolt_sim::SweepPlan& plan)
{
    const std::uint64_t lines = file.Lines(), total = plan.Count();
    if (lines >= total)
        return fmt::format("all {} runs are in {}", total, file.Partial());
    const fusebolt_sim::SweepJob next = plan.At(lines);
    return fmt::format("{} {} runs are in {}; the runs from level {}, model {}, seed {} on are missing",
                       lines == 0 ? "none of the" : fmt::format("the first {} of", lines), total,
                       file.Partial(), next.level, next.model, next.seed);
}

fusebolt_sim::SweepPlan PlanOf(const Options& o)
{
    fusebolt_sim::SweepPlan plan;
    plan.levels = o.levels;
    plan.models = o.models;
    plan.seeds = static_cast<std::uint64_t>(o.seeds);
    plan.firstSeed = static_cast<std::uint64_t>(o.firstSeed);
    plan.shard = static_cast<std::uint64_t>(o.shard);
    plan.shards = static_cast<std::uint64_t>(o.shards);
    return plan;
}

fusebolt_sim::SweepPoolConfig PoolOf(const Options& o, const char* argv0,
                                     const std::filesystem::path& scratch)
{
    fusebolt_sim::SweepPoolConfig pool;
    pool.program = SelfPath(argv0);
    pool.workerArgs = {"--worker",
                       "--content",
                       o.setup.contentRoot.string(),
                       "--frames",
                       std::to_string(o.setup.maxFrames),
                       "--scratch",
                       scratch.string()};
    if (o.setup.inOrder)
        pool.workerArgs.push_back("--in-order");
    unsigned cores = std::thread::hardware_concurrency();
    pool.workers = o.jobs > 0 ? static_cast<int>(o.jobs) : static_cast<int>(cores == 0 ? 1 : cores);
    pool.runTimeout = static_cast<double>(o.runTimeout);
    return pool;
}

// Shows how far the sweep is, on one line kept up to date on a terminal, a line a second in a log.
class ProgressLine
{
public:
    explicit ProgressLine(bool tty) : m_Tty(tty) {}

    const char* Clear() const { return m_Tty ? "\r\033[K" : ""; }
    double Seconds() const { return m_Seconds; }

    void Show(const fusebolt_sim::SweepProgress& p)
    {
        m_Seconds = p.seconds;
        // The rate is taken over the last half minute: late runs (a long finale, a busy machine) may go
        // slower.
        m_Recent.emplace_back(p.seconds, p.done);
        while (m_Recent.size() > 2 && p.seconds - m_Recent.front().first > 30.0)
            m_Recent.pop_front();
        const bool last = p.done == p.total;
        if (!last && p.seconds - m_LastShown < (m_Tty ? 0.2 : 1.0))
            return;
        m_LastShown = p.seconds;
        if (last)
        {
            fmt::print(stderr, "{}sweep: {}/{} runs, {:.1f} runs/s, done in {}\n", Clear(), p.done, p.total,
                       static_cast<double>(p.done) / std::max(p.seconds, 1e-9), Duration(p.seconds));
            return;
        }
        const double span = p.seconds - m_Recent.front().first;
        const auto doneThen = static_cast<double>(m_Recent.front().second);
        const double rate = span > 0.5 ? (static_cast<double>(p.done) - doneThen) / span
                                       : static_cast<double>(p.done) / std::max(p.seconds, 1e-9);
        const double left = rate > 0.0 ? static_cast<double>(p.total - p.done) / rate : 0.0;
        fmt::print(stderr, "{}sweep: {}/{} runs, {:.1f} runs/s, {} left{}", Clear(), p.done, p.total, rate,
                   Duration(left), m_Tty ? "" : "\n");
    }

private:
    bool m_Tty;
    double m_LastShown = -1.0;
    double m_Seconds = 0.0;
    std::deque<std::pair<double, std::uint64_t>> m_Recent;
};

// "fusebolt-sweep program P content C": what a driver that spreads a sweep over machines compares.
int PrintVersion(const Options& o)
{
    std::string error;
    const std::string program = fusebolt_sim::ProgramVersion();
    const std::string content = fusebolt_sim::ContentVersion(o.contentRoot, error);
    if (content.empty())
    {
        fmt::print(stderr, "fusebolt-sweep: {}\n", error);
        return 1;
    }
    fmt::print("fusebolt-sweep program {} content {}\n", program, content);
    return 0;
}

int Sweep(const Options& o, const char* argv0)
{
    const fusebolt_sim::SweepPlan plan = PlanOf(o);
    ResultsFile file;
    std::string error;
    if (!file.Open(o.out, error))
    {
        fmt::print(stderr, "fusebolt-sweep: {}\n", error);
        return 1;
    }
    // One folder for the whole sweep holds every run's data folder: a run whose worker is killed leaves its
    // folder behind, and it goes with this one.
    const std::filesystem::path base =
        o.setup.scratch.empty() ? fusebolt_sim::DefaultScratch() : o.setup.scratch;
    fusebolt_sim::ScratchFolder scratch(base);
    if (scratch.Path().empty())
    {
        fmt::print(stderr, "fusebolt-sweep: cannot make a scratch folder in {}: {}\n", base.string(),
                   std::strerror(errno));
        std::error_code ignored;
        std::filesystem::remove(file.Partial(), ignored);
        return 1;
    }
    fusebolt_sim::SweepPoolConfig pool = PoolOf(o, argv0, scratch.Path());
    pool.stopFd = CatchStopSignals();
    const std::string slice = plan.shards == 1 ? ""
                              : plan.Count() == 0
                                  ? fmt::format(", shard {}/{}: none of them", plan.shard, plan.shards)
                                  : fmt::format(", shard {}/{}: runs {} to {}", plan.shard, plan.shards,
                                                plan.Begin() + 1, plan.Begin() + plan.Count());
    fmt::print(stderr, "fusebolt-sweep: {} level(s) × {} seed(s) × {} model(s) = {} runs{} on {} worker(s)\n",
               o.levels.size(), o.seeds, o.models.size(), plan.WholeCount(), slice,
               std::min<std::uint64_t>(static_cast<std::uint64_t>(pool.workers), plan.Count()));

    ProgressLine progress(::isatty(STDERR_FILENO) != 0);
    std::uint64_t errors = 0, timeouts = 0;
    auto sink = [&](std::uint64_t, const std::string& line)
    {
        const bool timeout = line.find("\"outcome\":\"timeout\",\"error\"") != std::string::npos;
        if (timeout || line.find("\"outcome\":\"error\"") != std::string::npos)
        {
            ++(timeout ? timeouts : errors);
            fmt::print(stderr, "{}fusebolt-sweep: {}\n", progress.Clear(), line);
        }
        if (!file.Add(line))
            RequestStop();
    };
    pool.note = [&](const std::string& line)
    { fmt::print(stderr, "{}fusebolt-sweep worker: {}\n", progress.Clear(), line); };
    fusebolt_sim::SweepPool runner(pool);
    const auto ending = runner.Run(
        plan, sink, [&](const fusebolt_sim::SweepProgress& p) { progress.Show(p); }, error);

    if (ending != fusebolt_sim::SweepPool::Ending::Complete)
    {
        file.Flush();
        const int signal = s_StopSignal;
        const std::string why = !file.Error().empty() ? file.Error()
                                : signal != 0         ? fmt::format("stopped by {}", SignalName(signal))
                                                      : error;
        fmt::print(stderr, "{}fusebolt-sweep: {}; {}\n", progress.Clear(), why, WhatIsIn(file, plan));
        return file.Error().empty() && signal != 0 ? 128 + signal : 1;
    }
    if (!file.Finish(error))
    {
        fmt::print(stderr, "fusebolt-sweep: {}; {}\n", error, WhatIsIn(file, plan));
        return 1;
    }
    std::string failed;
    if (errors > 0)
        failed += fmt::format(", {} of them could not be played", errors);
    if (timeouts > 0)
        failed += fmt::format(", {} {} stopped at the {} s cap on the clock", timeouts,
                              timeouts == 1 ? "was" : "were", o.runTimeout);
    fmt::print(stderr, "fusebolt-sweep: {} runs in {} written to {}{}\n", plan.Count(),
               Duration(progress.Seconds()), o.out, failed);
    return errors + timeouts > 0 ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (const auto& model : fusebolt_sim::NamedPlayerModels())
        options.models.push_back(model.name);
    fusebolt_sim::CommandLine line(
        "fusebolt-sweep",
        "Plays every level × seed × player model in worker processes, each run as fusebolt-sim --autoplay "
        "plays "
        "it on a fresh install, and writes one JSON line per run, in a fixed order.",
        "Exit codes: 0 every run played, 1 a run could not be played or a file cannot be used, 2 a mistake "
        "on the "
        "command line, 128 + N stopped by signal N (130 for Ctrl-C): the runs so far are in FILE.partial.");
    Declare(line, options);
    std::string error;
    switch (line.Parse(argc, argv, error))
    {
    case fusebolt_sim::CommandLine::Outcome::Help:
        fmt::print("{}", line.Help());
        return 0;
    case fusebolt_sim::CommandLine::Outcome::Mistake:
        fmt::print(stderr, "fusebolt-sweep: {}\n{}", error, line.Help());
        return 2;
    case fusebolt_sim::CommandLine::Outcome::Run:
        break;
    }
    options.setup.contentRoot = options.contentRoot;
    options.setup.scratch = options.scratch;
    if (options.version)
        return PrintVersion(options);
    if (options.worker)
        return fusebolt_sim::RunSweepWorker(options.setup);
    return Sweep(options, argv[0]);
}
