// The sweep: runs played in worker processes exactly as the headless front-end plays them, one line each, in
// a fixed order; the human-like players; and where a run was lost, read from what the game did.
#include "tests/support/TempFolder.h"

#include "app/session/SimSession.h"
#include "app/sweep/SweepPool.h"
#include "app/sweep/SweepRun.h"

#include "platform/log/Log.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using fusebolt_sim::SweepJob;
using fusebolt_test::ReadFile;
using fusebolt_test::ReadLines;
using fusebolt_test::TempFolder;
using fusebolt_test::WriteFile;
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
        {"--seeds 10000001", "bad value \"10000001\" for --seeds: a whole number from 1 to 10000000"},
        {"--run-timeout 1.5", "bad value \"1.5\" for --run-timeout: a whole number from 0 to 86400"},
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

TEST(SweepOptionsTest, AScratchFolderThatCannotBeMadeIsSaidOnceBeforeAnyRun)
{
    TempFolder folder;
    const auto out = folder.Root() / "x.jsonl";
    const auto none = folder.Root() / "none";
    Ran ran = RunCommand(Sweep("--scratch " + none.string() + " --out " + out.string()), folder.Root());
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "fusebolt-sweep: cannot make a scratch folder in " + none.string() +
                           ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".partial"));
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

// The processes whose command line holds `text`: the workers are told their scratch folder, inside the one
// the sweep is given, on theirs.
std::vector<pid_t> ProcessesNaming(const std::string& text)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (ReadFile(entry.path() / "cmdline").find(text) != std::string::npos)
            found.push_back(std::stoi(name));
    }
    return found;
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
    // Every worker is gone: each had the test's folder on its command line.
    EXPECT_TRUE(ProcessesNaming(pids.string()).empty());
}

// ---- The sweep program under signals, hanging runs and awkward targets ---------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A sweep started as a shell starts a job: in a process group of its own, with the default signal actions,
// its memory capped (a plan held in memory fails fast instead of filling the machine) and, when asked, the
// size of the files it writes.
class SweepProcess
{
public:
    SweepProcess(const std::vector<std::string>& options, const std::filesystem::path& folder,
                 rlim_t fileSizeCap = RLIM_INFINITY)
        : m_Err(folder / "sweep-stderr.txt")
    {
        std::vector<std::string> args = {FUSEBOLT_SWEEP_PROGRAM};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string err = m_Err.string();
        m_Pid = ::fork();
        if (m_Pid != 0)
            return;
        ::setpgid(0, 0);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            ::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!kAddressSanitizer)
        {
            const rlimit memory = {rlim_t(4) << 30, rlim_t(4) << 30};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        if (fileSizeCap != RLIM_INFINITY)
        {
            const rlimit size = {fileSizeCap, fileSizeCap};
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::signal(SIGXFSZ, SIG_IGN); // a write past the cap fails instead of ending the program
        }
        const int nothing = ::open("/dev/null", O_RDWR);
        const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::dup2(errors, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ~SweepProcess()
    {
        if (m_Pid > 0)
        {
            ::kill(-m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }
    SweepProcess(const SweepProcess&) = delete;
    SweepProcess& operator=(const SweepProcess&) = delete;

    pid_t Pid() const { return m_Pid; }

    // The exit code; -1 when it was killed by a signal or had to be killed after `limit`.
    int Wait(std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_Pid > 0)
        {
            int status = 0;
            if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid)
            {
                m_Pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline)
            {
                ADD_FAILURE() << "the sweep did not end in " << limit.count() << " s";
                ::kill(-m_Pid, SIGKILL);
                ::waitpid(m_Pid, nullptr, 0);
                m_Pid = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    std::string Err() const { return ReadFile(m_Err); }

private:
    std::filesystem::path m_Err;
    pid_t m_Pid = -1;
};

std::vector<std::string> SweepArgs(const std::string& options)
{
    std::vector<std::string> args = {"--content", FUSEBOLT_CONTENT_DIR};
    std::istringstream in(options);
    for (std::string word; in >> word;)
        args.push_back(word);
    return args;
}

std::string LastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whole lines only: every line of the file is a run's JSON, the last one ends with its newline.
std::vector<json> WholeLines(const std::filesystem::path& file)
{
    const std::string text = ReadFile(file);
    EXPECT_TRUE(text.empty() || text.back() == '\n')
        << "the file ends in a cut line: ..." << text.substr(text.size() > 200 ? text.size() - 200 : 0);
    std::vector<json> runs;
    for (const std::string& line : ReadLines(file))
    {
        json run = json::parse(line, nullptr, false);
        EXPECT_FALSE(run.is_discarded()) << line.substr(0, 200);
        runs.push_back(std::move(run));
    }
    return runs;
}

struct SignalCase
{
    const char* name;
    int signal;
    bool toGroup; // as a terminal's Ctrl-C, or a kill of the job, sends it
    int exitCode;
    const char* says;
};

TEST(SweepSignalTest, ASignalStopsTheWorkersAndThePartialFileKeepsWholeLinesOfTheFirstRuns)
{
    const SignalCase cases[] = {
        {"SIGINT to the sweep", SIGINT, false, 130, "stopped by SIGINT"},
        {"SIGINT to its group", SIGINT, true, 130, "stopped by SIGINT"},
        {"SIGTERM to its group", SIGTERM, true, 143, "stopped by SIGTERM"},
    };
    for (const SignalCase& c : cases)
    {
        TempFolder folder;
        const auto scratch = folder.Root() / "scratch";
        std::filesystem::create_directories(scratch);
        const std::string out = (folder.Root() / "big.jsonl").string();
        // The largest plan the options allow: it starts at once.
        SweepProcess sweep(SweepArgs("--levels 0-1000 --seeds 10000000 --jobs 2 --scratch " +
                                     scratch.string() + " --out " + out),
                           folder.Root());
        ASSERT_TRUE(
            WaitFor([&] { return ReadLines(out + ".partial").size() >= 3; }, std::chrono::seconds(60)))
            << c.name << ": " << sweep.Err();
        ASSERT_EQ(::kill(c.toGroup ? -sweep.Pid() : sweep.Pid(), c.signal), 0);
        EXPECT_EQ(sweep.Wait(std::chrono::seconds(30)), c.exitCode) << c.name;

        const std::string err = sweep.Err();
        EXPECT_EQ(err.substr(0, err.find('\n')), "fusebolt-sweep: 1001 level(s) × 10000000 seed(s) × 3 "
                                                 "model(s) = 30030000000 runs on 2 worker(s)");
        const std::vector<json> runs = WholeLines(out + ".partial");
        const size_t n = runs.size();
        EXPECT_EQ(LastLine(err),
                  fmt::format("fusebolt-sweep: {}; the first {} of 30030000000 runs are in {}.partial; "
                              "the runs from level 0, model perfect, seed {} on are missing",
                              c.says, n, out, n + 1))
            << c.name;
        for (size_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(runs[i]["level"], 0);
            EXPECT_EQ(runs[i]["model"], "perfect");
            EXPECT_EQ(runs[i]["seed"], i + 1);
            EXPECT_TRUE(runs[i].contains("frames")) << runs[i].dump();
        }
        EXPECT_FALSE(std::filesystem::exists(out)) << "an unfinished sweep never looks finished";
        // The workers went with it, and so did their data folders.
        EXPECT_TRUE(WaitFor([&] { return ProcessesNaming((scratch / "fusebolt-sweep-").string()).empty(); },
                            std::chrono::seconds(5)))
            << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(scratch)) << c.name;
    }
}

TEST(SweepSignalTest, AResultsFileThatCannotBeWrittenKeepsWholeLinesAndSaysWhichRunsAreIn)
{
    TempFolder folder;
    const std::string out = (folder.Root() / "capped.jsonl").string();
    // Room for some lines and not all: the last write stops part way through one.
    SweepProcess sweep(SweepArgs("--levels 0-3 --seeds 3 --jobs 2 --out " + out), folder.Root(), 20000);
    EXPECT_EQ(sweep.Wait(std::chrono::seconds(120)), 1);
    const std::vector<json> runs = WholeLines(out + ".partial");
    ASSERT_GT(runs.size(), 0u);
    ASSERT_LT(runs.size(), 36u);
    const fusebolt_sim::SweepPlan plan = {{0, 1, 2, 3}, {"perfect", "careful", "casual"}, 3, 1};
    const SweepJob missing = plan.At(runs.size());
    EXPECT_EQ(
        LastLine(sweep.Err()),
        fmt::format("fusebolt-sweep: cannot write {}.partial: File too large; the first {} of 36 runs are in "
                    "{}.partial; the runs from level {}, model {}, seed {} on are missing",
                    out, runs.size(), out, missing.level, missing.model, missing.seed));
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The game's content with level 0's scene a named pipe that nobody writes: loading it waits for ever, as a
// run stuck in a read would.
std::filesystem::path HangingContent(const std::filesystem::path& folder)
{
    const auto content = folder / "content";
    std::filesystem::copy(FUSEBOLT_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const auto scene = content / "scenes" / "Level0.json";
    std::filesystem::remove(scene);
    EXPECT_EQ(::mkfifo(scene.c_str(), 0644), 0);
    return content;
}

TEST(SweepHangTest, ARunThatHangsIsStoppedAtTheTimeCapAndTheSweepGoesOn)
{
    TempFolder folder;
    const auto content = HangingContent(folder.Root());
    const std::string out = (folder.Root() / "capped.jsonl").string();
    // The cap leaves room for a real run in a sanitizer build on a busy machine.
    SweepProcess sweep({"--content", content.string(), "--levels", "0-1", "--seeds", "2", "--models",
                        "perfect", "--jobs", "2", "--run-timeout", "10", "--out", out},
                       folder.Root());
    EXPECT_EQ(sweep.Wait(std::chrono::seconds(60)), 1);
    const std::vector<json> runs = WholeLines(out);
    ASSERT_EQ(runs.size(), 4u) << sweep.Err();
    for (int seed : {1, 2})
    {
        EXPECT_EQ(runs[static_cast<size_t>(seed - 1)],
                  json::parse(
                      fmt::format(R"({{"level":0,"seed":{},"model":"perfect","outcome":"timeout",)"
                                  R"("error":"the run took longer than 10 s on the clock and was stopped"}})",
                                  seed)));
        const json& played = runs[static_cast<size_t>(seed + 1)];
        EXPECT_EQ(played["level"], 1);
        EXPECT_TRUE(played["outcome"] == "win" || played["outcome"] == "lose") << played.dump();
    }
    const std::string last = LastLine(sweep.Err());
    EXPECT_EQ(last.rfind("fusebolt-sweep: 4 runs in ", 0), 0u) << last;
    EXPECT_NE(last.find(" written to " + out + ", 2 were stopped at the 10 s cap on the clock"),
              std::string::npos)
        << last;
}

TEST(SweepHangTest, TheOnlyWorkerDyingInARunCostsThatRunAndAFreshOnePlaysTheRest)
{
    TempFolder folder;
    const auto content = HangingContent(folder.Root());
    const auto scratch = folder.Root() / "scratch";
    std::filesystem::create_directories(scratch);
    const std::string out = (folder.Root() / "died.jsonl").string();
    SweepProcess sweep({"--content", content.string(), "--levels", "0-1", "--seeds", "1", "--models",
                        "perfect", "--jobs", "1", "--scratch", scratch.string(), "--out", out},
                       folder.Root());
    // Once the worker waits in level 0's scene, a writer that never writes keeps it waiting.
    const auto scene = content / "scenes" / "Level0.json";
    int writer = -1;
    ASSERT_TRUE(WaitFor([&] { return (writer = ::open(scene.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                        std::chrono::seconds(60)));
    const std::vector<pid_t> workers = ProcessesNaming((scratch / "fusebolt-sweep-").string());
    ASSERT_EQ(workers.size(), 1u);
    ::kill(workers[0], SIGKILL);
    ::close(writer);

    EXPECT_EQ(sweep.Wait(std::chrono::seconds(60)), 1);
    const std::vector<json> runs = WholeLines(out);
    ASSERT_EQ(runs.size(), 2u) << sweep.Err();
    EXPECT_EQ(runs[0],
              json::parse(R"({"level":0,"seed":1,"model":"perfect","outcome":"error",)"
                          R"("error":"the worker was killed by signal 9 (Killed) while playing this run"})"));
    EXPECT_EQ(runs[1]["level"], 1);
    EXPECT_TRUE(runs[1].contains("frames")) << runs[1].dump();
    const std::string last = LastLine(sweep.Err());
    EXPECT_NE(last.find(" written to " + out + ", 1 of them could not be played"), std::string::npos) << last;
}

struct TargetCase
{
    const char* name;
    // Makes what --out names in `dir` and returns the path to give.
    std::function<std::string(const std::filesystem::path& dir)> make;
    const char* refused;               // the refused path's kind, or null when the sweep writes there
    const char* refusedPath = nullptr; // when not --out itself
};

TEST(SweepTargetTest, ResultsGoOnlyToARegularFileOrANewName)
{
    namespace fs = std::filesystem;
    const TargetCase cases[] = {
        {"a link to a file",
         [](const fs::path& dir)
         {
             WriteFile(dir / "kept.jsonl", "old\n");
             fs::create_symlink(dir / "kept.jsonl", dir / "link.jsonl");
             return (dir / "link.jsonl").string();
         },
         "a symbolic link"},
        {"a dangling link",
         [](const fs::path& dir)
         {
             fs::create_symlink(dir / "nowhere.jsonl", dir / "link.jsonl");
             return (dir / "link.jsonl").string();
         },
         "a symbolic link"},
        {"a named pipe",
         [](const fs::path& dir)
         {
             ::mkfifo((dir / "pipe").c_str(), 0644);
             return (dir / "pipe").string();
         },
         "a named pipe"},
        {"a folder",
         [](const fs::path& dir)
         {
             fs::create_directories(dir / "results");
             return (dir / "results").string();
         },
         "a directory"},
        // As root a device node of the test's own: a sweep that got this wrong would replace the system's.
        {"a device",
         [](const fs::path& dir)
         {
             if (::geteuid() != 0)
                 return std::string("/dev/null");
             EXPECT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0)
                 << std::strerror(errno);
             return (dir / "null").string();
         },
         "a device"},
        {"a link where the partial file goes",
         [](const fs::path& dir)
         {
             WriteFile(dir / "kept.jsonl", "old\n");
             fs::create_symlink(dir / "kept.jsonl", dir / "x.jsonl.partial");
             return (dir / "x.jsonl").string();
         },
         "a symbolic link", "x.jsonl.partial"},
        {"a leftover partial file that is a hard link",
         [](const fs::path& dir)
         {
             WriteFile(dir / "kept.jsonl", "old\n");
             fs::create_hard_link(dir / "kept.jsonl", dir / "x.jsonl.partial");
             return (dir / "x.jsonl").string();
         },
         nullptr},
        {"a regular file",
         [](const fs::path& dir)
         {
             WriteFile(dir / "old.jsonl", "old\n");
             return (dir / "old.jsonl").string();
         },
         nullptr},
    };
    for (const TargetCase& c : cases)
    {
        TempFolder folder;
        const fs::path dir = folder.Root() / "dir";
        fs::create_directories(dir);
        const std::string out = c.make(dir);
        std::error_code error;
        const auto typeBefore = fs::symlink_status(out, error).type();
        Ran ran = RunCommand(Sweep("--levels 0 --seeds 1 --models perfect --out " + out), folder.Root());
        if (!c.refused)
        {
            EXPECT_EQ(ran.status, 0) << c.name << ": " << ran.err;
            EXPECT_EQ(ReadRuns(out).size(), 1u) << c.name;
            if (fs::exists(dir / "kept.jsonl"))
            {
                EXPECT_EQ(ReadFile(dir / "kept.jsonl"), "old\n") << c.name;
            }
            continue;
        }
        const std::string path = c.refusedPath ? (dir / c.refusedPath).string() : out;
        EXPECT_EQ(ran.status, 1) << c.name;
        EXPECT_EQ(ran.err, "fusebolt-sweep: " + path + ": is " + c.refused +
                               "; the results are written only to a regular file or a new name\n")
            << c.name;
        EXPECT_EQ(fs::symlink_status(out, error).type(), typeBefore) << c.name;
        if (fs::exists(dir / "kept.jsonl"))
        {
            EXPECT_EQ(ReadFile(dir / "kept.jsonl"), "old\n") << c.name;
        }
        if (!c.refusedPath)
        {
            EXPECT_FALSE(fs::exists(out + ".partial", error)) << c.name;
        }
    }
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
