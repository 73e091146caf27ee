// fusebolt-sweep: plays levels × seeds × player models in parallel worker processes, each run as
// `fusebolt-sim --level L --seed S --autoplay` plays it on a fresh install, and writes one JSON line per run.
#include "app/sim/CommandLine.h"
#include "app/sim/PlayerModel.h"
#include "app/sim/SweepPool.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
using fusebolt_sim::BadValue;
using fusebolt_sim::ParseNumber;

// Turns the command line into a list of runs and plays them through a pool of worker processes,
// which are this same program started with --worker. After Parse, main prints the usage, becomes a
// worker or calls Sweep. Sweep hands the pool three callbacks: one writes result lines and counts
// errors, one shows progress and one prints the workers' notes. Results go to a ".partial" file
// that is renamed when the pool has finished. Sweep returns 0 when every run could be played and 1
// otherwise; a bad command line gives 2.
const char* kUsage =
    "usage: fusebolt-sweep [--levels LIST] [--seeds N] [--first-seed S] [--models LIST] [--jobs N]\n"
    "                      [--out FILE] [--frames MAX] [--content DIR] [--scratch DIR] [--in-order] "
    "[--help]\n"
    "  --levels LIST   build indices, e.g. 0,2 or 0-3 (default 0-3)\n"
    "  --seeds N       seeds per level and model (default 100), from --first-seed (default 1)\n"
    "  --models LIST   player models (default all: {})\n"
    "  --jobs N        worker processes (default one per core)\n"
    "  --out FILE      results, one JSON line per run (default sweep.jsonl)\n"
    "  --frames MAX    caps the frames of each run (default 18000, five minutes of game time)\n"
    "  --in-order      play each level as a player who won the levels before it (no starter gift after the\n"
    "                  first two levels) rather than as a fresh install\n"
    "  --scratch DIR   where each run's throwaway data folder goes (default /dev/shm or the temporary "
    "folder)\n"
    "  --help          prints this and exits\n";

// The defaults of a sweep, except that Parse fills in the models and the content folder. `worker`
// is set by the --worker option that Sweep passes to its child processes.
struct Options
{
    std::vector<int> levels = {0, 1, 2, 3};
    long long seeds = 100;
    long long firstSeed = 1;
    std::vector<std::string> models;
    // 0 means one worker per core. --jobs itself takes 1 to 256, so 0 stands for "not given".
    long long jobs = 0;
    std::string out = "sweep.jsonl";
    fusebolt_sim::SweepSetup setup;
    bool worker = false;
    bool help = false;
};

// An empty part in the middle is kept, but a separator at the end adds none: "a,,b" gives three
// parts, "0," gives one and an empty text gives none.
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
    // The set drops repeats and sorts: "2,0-1,1" gives 0, 1, 2. A falling range such as "3-1" is
    // refused, and an empty text fails because no level is found.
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
    levels.assign(found.begin(), found.end());
    return !levels.empty();
}

// Names from the named models, each once; `wanted` says what was wrong.
bool ParseModels(const std::string& text, std::vector<std::string>& models, std::string& wanted)
{
    // Parse has already put in the default models, which a list given by the user must replace.
    models.clear();
    for (const std::string& name : Split(text, ','))
    {
        // The comma operator sets the message first and then returns false; Parse uses the same
        // form.
        if (!fusebolt_sim::FindPlayerModel(name))
            return wanted = "player models from " + fusebolt_sim::PlayerModelNames(), false;
        if (std::find(models.begin(), models.end(), name) == models.end())
            models.push_back(name);
    }
    return !models.empty() || (wanted = "player models from " + fusebolt_sim::PlayerModelNames(), false);
}

// One clear line on failure, naming the option and, where one was given, its value.
bool Parse(int argc, char** argv, Options& o, std::string& error)
{
    // Defaults go in before the loop so that options can replace them. When an option is repeated,
    // its last value counts.
    o.setup.contentRoot = FUSEBOLT_CONTENT_DIR;
    for (const auto& model : fusebolt_sim::NamedPlayerModels())
        o.models.push_back(model.name);
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Parsing goes on after --help, so a bad option later in the line still fails instead of
        // printing the help.
        if (arg == "--help" || arg == "-h")
        {
            o.help = true;
            continue;
        }
        if (arg == "--worker" || arg == "--in-order")
        {
            (arg == "--worker" ? o.worker : o.setup.inOrder) = true;
            continue;
        }
        const bool number = arg == "--seeds" || arg == "--first-seed" || arg == "--jobs" || arg == "--frames";
        const bool path = arg == "--out" || arg == "--content" || arg == "--scratch";
        if (!number && !path && arg != "--levels" && arg != "--models")
            return error = "unknown option " + platform::Quote(arg), false;
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // dashes.
        if (i + 1 >= argc)
            return error = arg + " needs a value", false;
        const std::string v = argv[++i];

        if (number)
        {
            // Seed 0 is allowed, while a count of 0 is not. The upper limit for --first-seed is
            // half the 64-bit range, so adding up to 10000000 seeds to it in Sweep cannot
            // overflow.
            const long long min = arg == "--first-seed" ? 0 : 1;
            const long long max = arg == "--seeds"    ? 10000000LL
                                  : arg == "--jobs"   ? 256LL
                                  : arg == "--frames" ? 100000000LL
                                                      : INT64_MAX / 2;
            long long n = 0;
            if (!ParseNumber(v, min, max, n))
                return error = BadValue(arg, v, fmt::format("a whole number from {} to {}", min, max)), false;
            (arg == "--seeds"        ? o.seeds
             : arg == "--first-seed" ? o.firstSeed
             : arg == "--jobs"       ? o.jobs
                                     : o.setup.maxFrames) = n;
        }
        else if (arg == "--levels")
        {
            if (!ParseLevels(v, o.levels))
                return error = BadValue(arg, v, "build indices like 0,2 or 0-3"), false;
        }
        else if (arg == "--models")
        {
            // `error` first carries the description of what was wanted, and the full message built
            // from it then replaces it.
            if (!ParseModels(v, o.models, error))
                return error = BadValue(arg, v, error), false;
        }
        // An empty path would quietly mean the working folder: always a mistake.
        else if (v.empty())
            return error = BadValue(arg, v, arg == "--out" ? "a file" : "a folder"), false;
        else if (arg == "--out")
            o.out = v;
        else if (arg == "--content")
            o.setup.contentRoot = v;
        else
            o.setup.scratch = v;
    }
    return true;
}

// Rounds to whole seconds before choosing the form, so 59.6 gives "1 min 00 s" and not "60 s";
// 59.4 gives "59 s".
std::string Duration(double seconds)
{
    long long s = static_cast<long long>(seconds + 0.5);
    return s >= 60 ? fmt::format("{} min {:02} s", s / 60, s % 60) : fmt::format("{} s", s);
}

// Where this program is, so that the workers run exactly the same build.
std::string SelfPath(const char* argv0)
{
    // The link names the running executable whatever the working folder or PATH. Where it cannot
    // be read, the name the program was started with is used.
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : self.string();
}

int Sweep(const Options& o, const char* argv0)
{
    std::vector<fusebolt_sim::SweepJob> jobs;
    // The seed changes fastest, then the model, then the level. With first seed 5 and 3 seeds,
    // each pair of level and model gets seeds 5, 6 and 7.
    for (int level : o.levels)
        for (const std::string& model : o.models)
            for (long long s = 0; s < o.seeds; ++s)
                jobs.push_back({level, static_cast<std::uint64_t>(o.firstSeed + s), model});

    // Written beside the results and moved over them once complete: a cut-off sweep never looks finished.
    const std::string partial = o.out + ".partial";
    std::ofstream file(partial, std::ios::trunc);
    if (!file)
    {
        fmt::print(stderr, "fusebolt-sweep: cannot write {}\n", partial);
        return 1;
    }

    fusebolt_sim::SweepPoolConfig pool;
    pool.program = SelfPath(argv0);
    // The workers read these through the same Parse. Levels, seeds and models are not passed here,
    // as they are part of the jobs.
    pool.workerArgs = {"--worker", "--content", o.setup.contentRoot.string(), "--frames",
                       std::to_string(o.setup.maxFrames)};
    if (o.setup.inOrder)
        pool.workerArgs.push_back("--in-order");
    // Left out when empty, because Parse refuses an empty folder and the worker would stop at
    // once.
    if (!o.setup.scratch.empty())
        pool.workerArgs.insert(pool.workerArgs.end(), {"--scratch", o.setup.scratch.string()});
    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number of cores is unknown, and the pool then
    // gets one worker.
    pool.workers = o.jobs > 0 ? static_cast<int>(o.jobs) : static_cast<int>(cores == 0 ? 1 : cores);
    // The number of workers shown is capped by the number of runs: 3 runs on 8 cores are announced
    // as 3 workers.
    fmt::print(stderr, "fusebolt-sweep: {} level(s) × {} seed(s) × {} model(s) = {} runs on {} worker(s)\n",
               o.levels.size(), o.seeds, o.models.size(), jobs.size(),
               std::min<size_t>(static_cast<size_t>(pool.workers), jobs.size()));

    // On a terminal the messages below first clear the current line, so they don't run into the
    // progress text standing there.
    const bool tty = ::isatty(STDERR_FILENO) != 0;
    double lastShown = -1.0;
    size_t errors = 0;
    auto sink = [&](size_t, const std::string& line)
    {
        // A plain text search, so it depends on the workers writing this pair without spaces. A
        // run with an error is counted and shown, and its line still goes into the file.
        if (line.find("\"outcome\":\"error\"") != std::string::npos)
        {
            ++errors;
            fmt::print(stderr, "{}fusebolt-sweep: {}\n", tty ? "\r\033[K" : "", line);
        }
        file << line << '\n';
    };
    // The rate is taken over the last half minute: late runs (a long finale, a busy machine) may go slower.
    std::deque<std::pair<double, size_t>> recent;
    // Kept outside the callback for the closing message after the pool is done.
    double seconds = 0.0;
    auto progress = [&](const fusebolt_sim::SweepProgress& p)
    {
        seconds = p.seconds;
        // Added before the early return below, so the rate also takes in reports that are not
        // shown.
        recent.emplace_back(p.seconds, p.done);
        // At least two entries stay, so that after a long gap between reports there is still a
        // span to measure.
        while (recent.size() > 2 && p.seconds - recent.front().first > 30.0)
            recent.pop_front();
        // A terminal gets one line kept up to date; a log gets a line a second.
        const bool last = p.done == p.total;
        // The final report is shown however soon it comes. lastShown starts at -1, so a first
        // report at 0 seconds already meets the one-second gap of a log.
        if (!last && p.seconds - lastShown < (tty ? 0.2 : 1.0))
            return;
        lastShown = p.seconds;
        const char* clear = tty ? "\r\033[K" : "";
        if (last)
        {
            fmt::print(stderr, "{}sweep: {}/{} runs, {:.1f} runs/s, done in {}\n", clear, p.done, p.total,
                       static_cast<double>(p.done) / std::max(p.seconds, 1e-9), Duration(p.seconds));
            return;
        }
        const double span = p.seconds - recent.front().first;
        const auto doneThen = static_cast<double>(recent.front().second);
        // With 400 runs done at 50 s and 250 at 20 s, the rate is 150 / 30 = 5 runs/s; of 1000
        // runs 600 are left, shown as "2 min 00 s left". While the span is half a second or less,
        // the mean since the start is used, and the 1e-9 keeps that from dividing by zero.
        const double rate = span > 0.5 ? (static_cast<double>(p.done) - doneThen) / span
                                       : static_cast<double>(p.done) / std::max(p.seconds, 1e-9);
        // With no run finished yet the rate is 0, and the time left is shown as 0 s rather than
        // divided by it.
        const double left = rate > 0.0 ? static_cast<double>(p.total - p.done) / rate : 0.0;
        fmt::print(stderr, "{}sweep: {}/{} runs, {:.1f} runs/s, {} left{}", clear, p.done, p.total, rate,
                   Duration(left), tty ? "" : "\n");
    };
    pool.note = [&](const std::string& line)
    { fmt::print(stderr, "{}fusebolt-sweep worker: {}\n", tty ? "\r\033[K" : "", line); };
    std::string error;
    fusebolt_sim::SweepPool runner(pool);
    const bool complete = runner.Run(jobs, sink, progress, error);
    // Closing writes out what is still buffered, so a full disk can show up only here. It must
    // come before the check of `file`.
    file.close();
    if (!complete || !file)
    {
        fmt::print(stderr, "fusebolt-sweep: {}; the runs so far are in {}\n",
                   error.empty() ? "cannot write the results" : error, partial);
        return 1;
    }
    std::error_code renameError;
    // The partial file lies in the same folder as the results, so this is a rename within one
    // folder, and it replaces the results of an earlier sweep.
    std::filesystem::rename(partial, o.out, renameError);
    if (renameError)
    {
        fmt::print(stderr, "fusebolt-sweep: cannot move {} to {}: {}\n", partial, o.out,
                   renameError.message());
        return 1;
    }
    fmt::print(stderr, "fusebolt-sweep: {} runs in {} written to {}{}\n", jobs.size(), Duration(seconds),
               o.out, errors ? fmt::format(", {} of them could not be played", errors) : "");
    // Runs that could not be played make the exit code 1 even though the results file is complete
    // and in place.
    return errors ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!Parse(argc, argv, options, error))
    {
        fmt::print(stderr, "fusebolt-sweep: {}\n", error);
        // fmt::runtime is needed because kUsage is not a compile-time constant. Its one {} takes
        // the model names, so another brace in the text would have to be doubled.
        fmt::print(stderr, fmt::runtime(kUsage), fusebolt_sim::PlayerModelNames());
        return 2;
    }
    // Help goes before the worker mode, so with both options given the usage is printed and no
    // worker starts.
    if (options.help)
    {
        fmt::print(fmt::runtime(kUsage), fusebolt_sim::PlayerModelNames());
        return 0;
    }
    if (options.worker)
        return fusebolt_sim::RunSweepWorker(options.setup);
    return Sweep(options, argv[0]);
}
