// The sweep's worker pool, with stand-in workers that die, hang or never start: every run gets a whole line
// in the plan's order, and no worker outlives the pool.
#include "tests/sweep/SweepTestSupport.h"

using namespace sweep_tests;

namespace
{
// ---- The worker pool ------------------------------------------------------------------------------------

// The runs of level 0, model perfect, seeds 1 to `seeds`.
fusebolt_sim::SweepPlan SeedPlan(std::uint64_t seeds)
{
    fusebolt_sim::SweepPlan plan;
    plan.levels = {0};
    plan.models = {"perfect"};
    plan.seeds = seeds;
    return plan;
}

// What a pool of stand-in workers did: each is `/bin/sh -c script`, and answers a run with {"seed":S}
// unless its script does something else first.
struct PoolOutcome
{
    fusebolt_sim::SweepPool::Ending ending = fusebolt_sim::SweepPool::Ending::Failed;
    std::vector<json> lines;
    std::string error;
    std::vector<std::string> notes;
    double seconds = 0.0;
};

struct StandIn
{
    std::string script;
    int workers = 1;
    std::uint64_t seeds = 7;
    double runTimeout = 60.0;
    int stopFd = -1;
    std::function<void(const fusebolt_sim::SweepProgress&)> onProgress = {};
};

PoolOutcome RunStandIns(const StandIn& s)
{
    fusebolt_sim::SweepPoolConfig config;
    config.program = "/bin/sh";
    config.workerArgs = {"-c", s.script};
    config.workers = s.workers;
    config.runTimeout = s.runTimeout;
    config.stopFd = s.stopFd;
    PoolOutcome outcome;
    config.note = [&](const std::string& line) { outcome.notes.push_back(line); };
    std::uint64_t lastDone = 0;
    const auto start = std::chrono::steady_clock::now();
    fusebolt_sim::SweepPool pool(config);
    outcome.ending = pool.Run(
        SeedPlan(s.seeds),
        [&](std::uint64_t index, const std::string& line)
        {
            EXPECT_EQ(index, outcome.lines.size());
            outcome.lines.push_back(json::parse(line));
        },
        [&](const fusebolt_sim::SweepProgress& p)
        {
            EXPECT_EQ(p.done, lastDone + 1);
            EXPECT_EQ(p.total, s.seeds);
            lastDone = p.done;
            if (s.onProgress)
                s.onProgress(p);
        },
        outcome.error);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

// A stand-in worker: says it is ready, then runs `onJob` (with $seed set) before answering each run.
std::string Answering(const std::string& onJob)
{
    return "echo ready; while read level seed model; do " + onJob + " echo \"{\\\"seed\\\":$seed}\"; done";
}

bool Mentions(const json& line, const std::string& text)
{
    return line.value("error", "").find(text) != std::string::npos;
}

TEST(SweepPoolTest, AWorkerThatDiesCostsOnlyItsRunAndTheLinesKeepTheirOrder)
{
    // The only worker too: the one that takes its place plays the rest.
    for (int workers : {1, 2, 3})
    {
        const PoolOutcome o = RunStandIns({Answering("[ \"$seed\" = 3 ] && kill -9 $$;"), workers});
        ASSERT_EQ(o.ending, fusebolt_sim::SweepPool::Ending::Complete)
            << workers << " worker(s): " << o.error;
        ASSERT_EQ(o.lines.size(), 7u) << workers << " worker(s)";
        for (std::uint64_t seed = 1; seed <= 7; ++seed)
        {
            const json& line = o.lines[seed - 1];
            EXPECT_EQ(line["seed"], seed);
            if (seed == 3)
            {
                EXPECT_EQ(line["outcome"], "error");
                EXPECT_EQ(line["error"], "the worker was killed by signal 9 (Killed) while playing this run");
            }
            else
                EXPECT_FALSE(line.contains("outcome")) << line;
        }
    }
}

TEST(SweepPoolTest, WhenEveryWorkerDiesOnEveryRunEachRunHasAnErrorLineInOrder)
{
    for (int workers : {1, 3})
    {
        const PoolOutcome o =
            RunStandIns({Answering("echo \"cannot play $seed\" >&2; kill -9 $$;"), workers});
        ASSERT_EQ(o.ending, fusebolt_sim::SweepPool::Ending::Complete) << o.error;
        ASSERT_EQ(o.lines.size(), 7u);
        for (std::uint64_t seed = 1; seed <= 7; ++seed)
        {
            EXPECT_EQ(o.lines[seed - 1]["seed"], seed);
            EXPECT_EQ(o.lines[seed - 1]["outcome"], "error");
            EXPECT_TRUE(Mentions(o.lines[seed - 1], "killed by signal 9")) << o.lines[seed - 1];
        }
        // What each said before it died is passed on.
        for (std::uint64_t seed = 1; seed <= 7; ++seed)
            EXPECT_NE(std::find(o.notes.begin(), o.notes.end(), "cannot play " + std::to_string(seed)),
                      o.notes.end())
                << seed;
    }
}

struct WorkerStartCase
{
    const char* name;
    std::string program;
    std::string script;
    std::string error; // what Run says
};

TEST(SweepPoolTest, WorkersThatCannotStartAreChargedToNoRunAndThePoolGivesUp)
{
    const WorkerStartCase cases[] = {
        {"exits at once", "/bin/sh", "echo 'no content here' >&2; exit 3",
         "no worker could be started: a worker exited with status 3 before it was ready"},
        {"is no program", "/nonexistent/fusebolt-sweep", "",
         "no worker could be started: a worker exited with status 127 before it was ready"},
        {"never gets ready", "/bin/sh", "sleep 600",
         "no worker could be started: a worker was not ready after 1 s"},
        {"speaks another protocol", "/bin/sh", "echo hello; cat",
         "no worker could be started: a worker began with \"hello\" instead of saying it is ready"},
    };
    for (const WorkerStartCase& c : cases)
    {
        TempFolder folder;
        fusebolt_sim::SweepPoolConfig config;
        config.program = c.program;
        config.workerArgs = {"-c",
                             "echo started >> " + (folder.Root() / "starts").string() + "; " + c.script};
        config.workers = 2;
        config.runTimeout = 1.0;
        std::vector<std::string> notes;
        config.note = [&](const std::string& line) { notes.push_back(line); };
        std::string error;
        size_t lines = 0;
        fusebolt_sim::SweepPool pool(config);
        const auto ending = pool.Run(
            SeedPlan(50), [&](std::uint64_t, const std::string&) { ++lines; },
            [](const fusebolt_sim::SweepProgress&) {}, error);
        EXPECT_EQ(ending, fusebolt_sim::SweepPool::Ending::Failed) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(lines, 0u) << c.name << ": a run no worker took is missing, not failed";
        // A few tries, not one per run.
        if (c.program == "/bin/sh")
        {
            EXPECT_LE(ReadLines(folder.Root() / "starts").size(), 5u) << c.name;
        }
        else
        {
            EXPECT_EQ(notes, std::vector<std::string>{"fusebolt-sweep: cannot run the worker program"});
        }
        if (c.script.find("no content") != std::string::npos)
        {
            EXPECT_EQ(notes, std::vector<std::string>{"no content here"});
        }
    }
}

TEST(SweepPoolTest, WhenNoNewWorkerStartsTheLinesSoFarAreWholeAndInOrder)
{
    // The first worker plays seeds 1 and 2 and dies on 3; none after it gets ready.
    TempFolder folder;
    const std::string once = (folder.Root() / "once").string();
    const PoolOutcome o = RunStandIns({"[ -e " + once + " ] && exit 4; touch " + once + "; " +
                                       Answering("[ \"$seed\" = 3 ] && kill -9 $$;")});
    EXPECT_EQ(o.ending, fusebolt_sim::SweepPool::Ending::Failed);
    EXPECT_EQ(o.error, "no worker could be started: a worker exited with status 4 before it was ready");
    ASSERT_EQ(o.lines.size(), 3u);
    EXPECT_EQ(o.lines[0], json::parse(R"({"seed":1})"));
    EXPECT_EQ(o.lines[1], json::parse(R"({"seed":2})"));
    EXPECT_EQ(o.lines[2]["outcome"], "error");
}

TEST(SweepPoolTest, ARunPastTheTimeCapIsStoppedAndTheOthersArePlayed)
{
    for (int workers : {1, 2})
    {
        // The stand-in hangs in a child of its own, as a run stuck in a read would.
        const PoolOutcome o = RunStandIns({Answering("[ \"$seed\" = 3 ] && sleep 600;"), workers, 5, 1.0});
        ASSERT_EQ(o.ending, fusebolt_sim::SweepPool::Ending::Complete) << o.error;
        ASSERT_EQ(o.lines.size(), 5u);
        EXPECT_EQ(o.lines[2],
                  json::parse(R"({"level":0,"seed":3,"model":"perfect","outcome":"timeout",)"
                              R"("error":"the run took longer than 1 s on the clock and was stopped"})"));
        for (int i : {0, 1, 3, 4})
            EXPECT_EQ(o.lines[static_cast<size_t>(i)]["seed"], i + 1);
        EXPECT_LT(o.seconds, 20.0);
    }
}

TEST(SweepPoolTest, AStopRequestEndsEveryWorkerAndKeepsTheLinesInOrder)
{
    // Seeds 1 to 3 play at once; the others hang until the stop.
    TempFolder folder;
    const auto pids = folder.Root() / "pids";
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const PoolOutcome o =
        RunStandIns({"echo $$ >> " + pids.string() + "; " + Answering("[ \"$seed\" -gt 3 ] && sleep 600;"), 3,
                     9, 600.0, stop[0],
                     [&](const fusebolt_sim::SweepProgress& p)
                     {
                         if (p.done == 3 && ::write(stop[1], "s", 1) != 1)
                             ADD_FAILURE() << "cannot ask the pool to stop";
                     }});
    ::close(stop[0]);
    ::close(stop[1]);
    EXPECT_EQ(o.ending, fusebolt_sim::SweepPool::Ending::Stopped);
    ASSERT_EQ(o.lines.size(), 3u);
    for (std::uint64_t seed = 1; seed <= 3; ++seed)
        EXPECT_EQ(o.lines[seed - 1]["seed"], seed);
    EXPECT_LT(o.seconds, 20.0);
    // Every worker is gone: each had the test's folder on its command line.
    EXPECT_TRUE(ProcessesNaming(pids.string()).empty());
}
} // namespace
