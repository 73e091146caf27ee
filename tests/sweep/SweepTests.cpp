// The sweep: runs played in worker processes exactly as the headless front-end plays them, one line each, in
// a fixed order; the human-like players; and where a run was lost, read from what the game did.
#include "tests/support/TempFolder.h"

#include "app/sim/SimSession.h"
#include "app/sim/SweepPool.h"
#include "app/sim/SweepRun.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using fusebolt_sim::SweepJob;
using fusebolt_test::ReadFile;
using fusebolt_test::ReadLines;
using fusebolt_test::TempFolder;
using nlohmann::json;

namespace
{
// What a door of the level takes (the runner's tntAmountToDestroy in the level's scene file).
int ThrowOfLevel(int level)
{
    const json scene = json::parse(
        ReadFile(std::string(FUSEBOLT_CONTENT_DIR) + "/scenes/Level" + std::to_string(level) + ".json"));
    for (const json& object : scene["objects"])
        for (const json& component : object.value("components", json::array()))
            if (component.value("type", "") == "PlayerInput")
                return component.value("tntAmountToDestroy", 5);
    return 5;
}

struct Ran
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a command line with its output and errors caught in files of `folder`.
Ran RunCommand(const std::string& command, const std::filesystem::path& folder)
{
    const auto out = folder / "stdout.txt", err = folder / "stderr.txt";
    int raw = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
    Ran ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = ReadFile(out);
    ran.err = ReadFile(err);
    return ran;
}

std::vector<json> ReadRuns(const std::filesystem::path& file)
{
    std::vector<json> runs;
    for (const std::string& line : ReadLines(file))
        runs.push_back(json::parse(line));
    return runs;
}

std::string Sweep(const std::string& options)
{
    return std::string(FUSEBOLT_SWEEP_PROGRAM) + " --content " + FUSEBOLT_CONTENT_DIR + " " + options;
}

// What a run came to, as both the sweep and a single headless run report it.
struct Ending
{
    std::string outcome;
    int dynamite = 0, tier = 0;
    long long frames = 0;
    double levelLength = 0.0;
    bool operator==(const Ending&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ending& e)
{
    return os << e.outcome << ", " << e.dynamite << " dynamite, tier " << e.tier << ", " << e.frames
              << " frames, length " << e.levelLength;
}

Ending EndingOf(const json& j)
{
    return {j["outcome"], j["dynamite"], j["tier"], j["frames"], j["levelLength"]};
}

// One sweep of two levels × three seeds × two models, shared by the tests that read it.
class SweepProgramTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new TempFolder;
        s_Ran = new Ran(
            RunCommand(Sweep("--levels 0,2 --seeds 3 --first-seed 4 --models perfect,casual --jobs 2 --out " +
                             (s_Folder->Root() / "a.jsonl").string()),
                       s_Folder->Root()));
    }
    static void TearDownTestSuite()
    {
        delete s_Ran;
        delete s_Folder;
    }
    static std::filesystem::path Results() { return s_Folder->Root() / "a.jsonl"; }

    static TempFolder* s_Folder;
    static Ran* s_Ran;
};
TempFolder* SweepProgramTest::s_Folder = nullptr;
Ran* SweepProgramTest::s_Ran = nullptr;

TEST_F(SweepProgramTest, WritesOneLinePerRunInLevelModelSeedOrderAndShowsItsProgress)
{
    ASSERT_EQ(s_Ran->status, 0) << s_Ran->err;
    EXPECT_NE(s_Ran->err.find("sweep: 12/12 runs"), std::string::npos) << s_Ran->err;
    EXPECT_NE(s_Ran->err.find("runs/s"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Results().string() + ".partial"));

    const auto runs = ReadRuns(Results());
    ASSERT_EQ(runs.size(), 12u);
    size_t i = 0;
    for (int level : {0, 2})
        for (const char* model : {"perfect", "casual"})
            for (int seed : {4, 5, 6})
            {
                const json& r = runs[i++];
                EXPECT_EQ(r["level"], level);
                EXPECT_EQ(r["model"], model);
                EXPECT_EQ(r["seed"], seed);
                for (const char* key : {"outcome", "cause", "lossAt", "dynamite", "tier", "levelLength",
                                        "frames", "distance", "dynamiteByDistance", "gates", "hits", "doors"})
                    EXPECT_TRUE(r.contains(key)) << key << " missing in " << r.dump();
                EXPECT_EQ(r["outcome"] == "win", r["tier"].get<int>() > 0) << r.dump();
                EXPECT_EQ(r["outcome"] == "lose", !r["cause"].is_null()) << r.dump();
                EXPECT_GT(r["gates"].size(), 0u) << "every level has gates: " << r.dump();
            }
}

TEST_F(SweepProgramTest, EachPerfectRunIsTheRunTheHeadlessFrontEndPlays)
{
    for (const json& r : ReadRuns(Results()))
    {
        if (r["model"] != "perfect")
            continue;
        TempFolder data;
        Ran single =
            RunCommand(std::string(FUSEBOLT_SIM_PROGRAM) + " --autoplay --report json --level " +
                           std::to_string(r["level"].get<int>()) + " --seed " +
                           std::to_string(r["seed"].get<int>()) + " --data-dir " + data.Root().string(),
                       data.Root());
        ASSERT_EQ(single.status, 0) << single.err;
        const json level = json::parse(single.out)["levels"][0];
        EXPECT_EQ(EndingOf(r), EndingOf(level)) << "level " << r["level"] << ", seed " << r["seed"];
    }
}

TEST_F(SweepProgramTest, EachHumanLikeRunIsTheRunASessionWithThatModelPlays)
{
    platform::Log::SetDebugEnabled(false);
    for (const json& r : ReadRuns(Results()))
    {
        if (r["model"] != "casual")
            continue;
        TempFolder data;
        fusebolt_sim::SimConfig config;
        config.level = r["level"];
        config.seed = r["seed"];
        config.dataFolder = data.Root();
        config.contentRoot = FUSEBOLT_CONTENT_DIR;
        config.autoplay = true;
        config.model = *fusebolt_sim::FindPlayerModel("casual");
        fusebolt_sim::SimSession session(config);
        std::vector<std::string> problems;
        ASSERT_TRUE(session.Start(problems));
        const auto result = session.PlayLevel();
        Ending single{result.outcome, result.dynamite, result.tier, result.frames,
                      std::round(result.levelLength * 100.0) / 100.0};
        EXPECT_EQ(EndingOf(r), single) << "level " << r["level"] << ", seed " << r["seed"];
    }
    platform::Log::SetDebugEnabled(true);
}

TEST_F(SweepProgramTest, TheSameSweepOnOtherWorkersWritesTheSameFile)
{
    TempFolder again;
    Ran ran =
        RunCommand(Sweep("--levels 0,2 --seeds 3 --first-seed 4 --models perfect,casual --jobs 3 --out " +
                         (again.Root() / "b.jsonl").string()),
                   again.Root());
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ReadFile(Results()), ReadFile(again.Root() / "b.jsonl"));
}

struct BadOptions
{
    const char* options;
    const char* says;
};

TEST(SweepOptionsTest, ABadOptionIsNamedAndNothingRuns)
{
    const BadOptions cases[] = {
        {"--models perfect,expert",
         "bad value \"perfect,expert\" for --models: player models from perfect, careful, casual"},
        {"--levels 3-1", "bad value \"3-1\" for --levels: build indices like 0,2 or 0-3"},
        {"--jobs 0", "bad value \"0\" for --jobs: a whole number from 1 to 256"},
        {"--content ''", "bad value \"\" for --content: a folder"},
        {"--seeds", "--seeds needs a value"},
        {"--fast", "unknown option \"--fast\""},
    };
    for (const BadOptions& c : cases)
    {
        TempFolder folder;
        Ran ran = RunCommand(Sweep("--out " + (folder.Root() / "x.jsonl").string() + " " + c.options),
                             folder.Root());
        EXPECT_EQ(ran.status, 2) << c.options;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.options << ": " << ran.err;
        EXPECT_FALSE(std::filesystem::exists(folder.Root() / "x.jsonl")) << c.options;
    }
}

TEST(SweepOptionsTest, HelpPrintsTheUsageAndNothingRuns)
{
    for (const char* help : {"--help", "-h"})
    {
        TempFolder folder;
        Ran ran =
            RunCommand(Sweep("--out " + (folder.Root() / "x.jsonl").string() + " " + help), folder.Root());
        EXPECT_EQ(ran.status, 0) << help << ": " << ran.err;
        EXPECT_EQ(ran.out.rfind("usage: fusebolt-sweep ", 0), 0u) << ran.out;
        EXPECT_NE(ran.out.find("player models (default all: perfect, careful, casual)"), std::string::npos);
        EXPECT_EQ(ran.err, "");
        EXPECT_FALSE(std::filesystem::exists(folder.Root() / "x.jsonl")) << help;
    }
}

// ---- Player models and what the watch reads from the game ------------------------------------------------

class PlayerModelTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::Log::SetDebugEnabled(false); }
    void TearDown() override { platform::Log::SetDebugEnabled(true); }

    static json Play(int level, std::uint64_t seed, const std::string& model, bool inOrder = false)
    {
        fusebolt_sim::SweepSetup setup;
        setup.contentRoot = FUSEBOLT_CONTENT_DIR;
        setup.inOrder = inOrder;
        return fusebolt_sim::PlaySweepJob({level, seed, model}, setup);
    }
};

struct StartCase
{
    int level;
    bool inOrder;
    int firstCount; // the count as the runner sets off: the starter gift, or nothing
};

TEST_F(PlayerModelTest, InOrderOnlyTheFirstTwoLevelsStartWithTheStarterGift)
{
    const StartCase cases[] = {{1, false, 5}, {1, true, 5}, {2, false, 5}, {2, true, 0}, {3, true, 0}};
    for (const StartCase& c : cases)
    {
        const json r = Play(c.level, 1, "perfect", c.inOrder);
        EXPECT_EQ(r["start"], c.inOrder ? "in order" : "fresh");
        ASSERT_FALSE(r["dynamiteByDistance"]["counts"].empty()) << r.dump();
        EXPECT_EQ(r["dynamiteByDistance"]["counts"][0], c.firstCount)
            << "level " << c.level << (c.inOrder ? " in order" : " fresh");
    }
}

TEST_F(PlayerModelTest, HumanLikePlayersLoseMoreOftenThanThePerfectOneOnTheSameSeeds)
{
    // Level 3 is the hardest: a turn drops the runner in front of a division, and its doors ask the most.
    std::map<std::string, int> losses;
    for (const char* model : {"perfect", "careful", "casual"})
        for (std::uint64_t seed = 1; seed <= 12; ++seed)
            losses[model] += Play(3, seed, model)["outcome"] == "lose";
    EXPECT_EQ(losses["perfect"], 0);
    EXPECT_GT(losses["careful"], losses["perfect"]);
    EXPECT_GT(losses["casual"], losses["careful"]);
}

TEST_F(PlayerModelTest, ARunRepeatsExactlyEvenAfterOtherRunsInTheSameProcess)
{
    const json first = Play(2, 9, "casual");
    Play(1, 3, "careful");
    Play(2, 9, "perfect");
    EXPECT_EQ(Play(2, 9, "casual").dump(), first.dump());
}

TEST_F(PlayerModelTest, AnUnknownModelGivesAnErrorLineThatNamesTheModels)
{
    const json line = Play(0, 1, "expert");
    EXPECT_EQ(line["outcome"], "error");
    EXPECT_EQ(line["error"], "no player model \"expert\" (there are perfect, careful, casual)");
}

TEST_F(PlayerModelTest, EveryLossIsPinnedOnTheContactThatBroughtUpTheLoseScreen)
{
    std::set<std::string> causes;
    for (const char* model : {"careful", "casual"})
        for (int level = 0; level < 4; ++level)
            for (std::uint64_t seed = 1; seed <= 6; ++seed)
            {
                const json r = Play(level, seed, model);
                if (r["outcome"] != "lose")
                {
                    EXPECT_TRUE(r["cause"].is_null()) << r.dump();
                    continue;
                }
                const std::string cause = r["cause"];
                causes.insert(cause);
                // The contact named is there, at the place named, and it left the count where a loss does.
                const json& list = cause == "gate" ? r["gates"] : r["hits"];
                const json* contact = nullptr;
                for (const json& c : list)
                    if (c["x"] == r["lossAt"] && (cause == "gate" || c["kind"] == cause))
                        contact = &c;
                ASSERT_NE(contact, nullptr) << r.dump();
                if (cause == "door")
                {
                    // Its throw zone came first and was passed with too little to throw.
                    const json* zone = nullptr;
                    for (const json& d : r["doors"])
                        if (d["x"].get<double>() < r["lossAt"].get<double>())
                            zone = &d;
                    ASSERT_NE(zone, nullptr) << r.dump();
                    EXPECT_EQ((*zone)["price"].get<int>(), ThrowOfLevel(r["level"].get<int>())) << r.dump();
                    EXPECT_LE((*zone)["before"].get<int>(), (*zone)["price"].get<int>()) << r.dump();
                    EXPECT_FALSE((*zone)["thrown"].get<bool>()) << r.dump();
                }
                else
                    EXPECT_EQ((*contact)["after"], 0) << r.dump();
                if (cause == "gate")
                {
                    EXPECT_TRUE((*contact)["operation"] == "minus" || (*contact)["operation"] == "divide");
                }
                EXPECT_LE(r["lossAt"].get<double>(), r["distance"].get<double>());
            }
    EXPECT_GE(causes.size(), 2u) << "the seeds should lose runs in more than one way";
}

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
    const auto started = ReadLines(pids);
    EXPECT_EQ(started.size(), 3u);
    for (const std::string& pid : started)
        EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "worker " << pid << " is still there";
}

TEST(SweepJobTest, AJobLineReadsBackAsTheSameJobAndAnythingElseIsRefused)
{
    SweepJob job;
    ASSERT_TRUE(SweepJob::FromLine(SweepJob{3, 18446744073709551615ull, "casual"}.ToLine(), job));
    EXPECT_EQ(job.level, 3);
    EXPECT_EQ(job.seed, 18446744073709551615ull);
    EXPECT_EQ(job.model, "casual");
    for (const char* bad : {"", "1 2", "x 2 perfect", "-1 2 perfect", "1 2 perfect extra", "1 -2 perfect"})
        EXPECT_FALSE(SweepJob::FromLine(bad, job)) << '"' << bad << '"';
}
} // namespace
