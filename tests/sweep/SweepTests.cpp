// The sweep: runs played in worker processes exactly as the headless front-end plays them, one line each, in
// a fixed order; its options; the human-like players; and where a run was lost, read from what the game did.
#include "tests/sweep/SweepTestSupport.h"

using namespace sweep_tests;

namespace
{
// What a door of the level takes (the runner's tntAmountToDestroy in the level's scene file).
int ThrowOfLevel(int level)
{
    // Reads the price from the scene file and not from the game, so the loss test has a figure
    // that the run's own report did not supply.
    const json scene = json::parse(
        ReadFile(std::string(FUSEBOLT_CONTENT_DIR) + "/scenes/Level" + std::to_string(level) + ".json"));
    // The first PlayerInput component decides. The answer is 5 both when that component leaves the
    // field out and when the scene has no such component.
    for (const json& object : scene["objects"])
        for (const json& component : object.value("components", json::array()))
            if (component.value("type", "") == "PlayerInput")
                return component.value("tntAmountToDestroy", 5);
    return 5;
}

// What a run came to, as both the sweep and a single headless run report it.
struct Ending
{
    std::string outcome;
    int dynamite = 0, tier = 0;
    long long frames = 0;
    // Compared exactly like the rest, so both sides must have been rounded in the same way before
    // they meet.
    double levelLength = 0.0;
    bool operator==(const Ending&) const = default;
};

// GoogleTest prints the two values of a failed EXPECT_EQ through this operator. Without it they
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Ending& e)
{
    return os << e.outcome << ", " << e.dynamite << " dynamite, tier " << e.tier << ", " << e.frames
              << " frames, length " << e.levelLength;
}

// The object must hold all five keys: on a const json, operator[] cannot add a missing one. Lines
// of runs that timed out or failed do not qualify.
Ending EndingOf(const json& j)
{
    return {j["outcome"], j["dynamite"], j["tier"], j["frames"], j["levelLength"]};
}

// One sweep of two levels × three seeds × two models, shared by the tests that read it.
class SweepProgramTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, since the sweep is the slow part. The tests only read its
    // file and its captured output, so they do not depend on their order. A failed sweep is
    // noticed by the tests, not here.
    static void SetUpTestSuite()
    {
        // Pointers, because the folder should be made when the suite starts and removed when it
        // ends, not live from program start to exit like a static object.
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
    // Everything after this reads the results file, so the sweep's own errors are shown first if
    // it failed.
    ASSERT_EQ(s_Ran->status, 0) << s_Ran->err;
    EXPECT_NE(s_Ran->err.find("sweep: 12/12 runs"), std::string::npos) << s_Ran->err;
    EXPECT_NE(s_Ran->err.find("runs/s"), std::string::npos);
    // The partial file is gone once the sweep is complete, and its lines are under the final name.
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
                // Holds in both directions: a win has a tier above 0 and any other outcome has 0.
                // The next check ties a cause to a loss in the same way.
                EXPECT_EQ(r["outcome"] == "win", r["tier"].get<int>() > 0) << r.dump();
                EXPECT_EQ(r["outcome"] == "lose", !r["cause"].is_null()) << r.dump();
                EXPECT_GT(r["gates"].size(), 0u) << "every level has gates: " << r.dump();
            }
}

TEST_F(SweepProgramTest, EachPerfectRunIsTheRunTheHeadlessFrontEndPlays)
{
    for (const json& r : ReadRuns(Results()))
    {
        // The front-end's command below names no player model, so only the perfect runs are
        // compared with it. The casual ones are compared with a session in the next test.
        if (r["model"] != "perfect")
            continue;
        // Each single run gets a data folder of its own, so nothing saved by one run can reach the
        // next.
        TempFolder data;
        Ran single =
            RunCommand(std::string(FUSEBOLT_SIM_PROGRAM) + " --autoplay --report json --level " +
                           std::to_string(r["level"].get<int>()) + " --seed " +
                           std::to_string(r["seed"].get<int>()) + " --data-dir " + data.Root().string(),
                       data.Root());
        ASSERT_EQ(single.status, 0) << single.err;
        // The report holds a list of levels, and only one was played. Just the five values of an
        // Ending are compared, as the two programs' reports need not match in their other fields.
        const json level = json::parse(single.out)["levels"][0];
        EXPECT_EQ(EndingOf(r), EndingOf(level)) << "level " << r["level"] << ", seed " << r["seed"];
    }
}

TEST_F(SweepProgramTest, EachHumanLikeRunIsTheRunASessionWithThatModelPlays)
{
    // The session runs inside the test program here, so its debug lines would mix with the test
    // output. They are switched on again at the end for the tests that follow.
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
        // Looked up by the same name that the sweep was given, so both sides play with the same
        // model settings.
        config.model = *fusebolt_sim::FindPlayerModel("casual");
        fusebolt_sim::SimSession session(config);
        std::vector<std::string> problems;
        ASSERT_TRUE(session.Start(problems));
        const auto result = session.PlayLevel();
        // The sweep's lines carry the length with two decimals, so the session's full value is
        // rounded the same way: 123.456 becomes 123.46. Without this the exact comparison would
        // fail.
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
    // Three workers finish their runs in another order than two, yet the files must match byte for
    // byte. So a line may hold nothing that depends on the worker or on the time a run took.
    EXPECT_EQ(ReadFile(Results()), ReadFile(again.Root() / "b.jsonl"));
}

TEST_F(SweepProgramTest, ShardsOneAfterTheOtherWriteTheWholeSweepsFile)
{
    ASSERT_EQ(s_Ran->status, 0) << s_Ran->err;
    // 12 runs in 5 shards of 2 or 3, and in more shards than runs, where some hold none.
    for (int shards : {5, 13})
    {
        TempFolder folder;
        std::string joined;
        for (int k = 1; k <= shards; ++k)
        {
            const auto out = folder.Root() / fmt::format("s{}.jsonl", k);
            Ran ran =
                RunCommand(Sweep(fmt::format("--levels 0,2 --seeds 3 --first-seed 4 --models perfect,casual "
                                             "--jobs 2 --shard {}/{} --out {}",
                                             k, shards, out.string())),
                           folder.Root());
            // A shard without runs must succeed as well, and its empty file adds nothing to the
            // joined text.
            ASSERT_EQ(ran.status, 0) << ran.err;
            const std::string lines = ReadFile(out);
            const auto count = std::count(lines.begin(), lines.end(), '\n');
            EXPECT_GE(count, 12 / shards) << k << "/" << shards;
            EXPECT_LE(count, 12 / shards + 1) << k << "/" << shards;
            joined += lines;
        }
        // The shards are joined by number alone, with no sorting, so each must be an unbroken
        // piece of the whole order.
        EXPECT_EQ(joined, ReadFile(Results())) << shards << " shards";
    }
}

// The versions a sweep across machines compares: of the program's sources and of the content.
TEST(SweepVersionTest, TheVersionNamesTheProgramAndTheContentAndChangesWithTheContent)
{
    TempFolder folder;
    // Returns the whole line with its newline. A failing exit code is recorded but does not stop
    // the test, and the comparisons then work on whatever was printed.
    auto version = [&](const std::string& program, const std::filesystem::path& content)
    {
        Ran ran = RunCommand(program + " --version --content " + content.string(), folder.Root());
        EXPECT_EQ(ran.status, 0) << ran.err;
        return ran.out;
    };
    const std::string program = FUSEBOLT_SWEEP_PROGRAM;
    const std::string original = version(program, FUSEBOLT_CONTENT_DIR);
    ASSERT_EQ(original.rfind("fusebolt-sweep program fusebolt-", 0), 0u) << original;
    // Counts the fixed words plus 32 characters for the program's and the content's versions
    // together, so a version that came out empty or cut is noticed.
    ASSERT_EQ(original.size(), std::string("fusebolt-sweep program fusebolt- content \n").size() + 32)
        << original;
    // Everything before " content ", kept to show later that a change of content leaves the
    // program's version alone.
    const std::string programPart = original.substr(0, original.find(" content "));

    const auto copy = folder.Root() / "content";
    std::filesystem::copy(FUSEBOLT_CONTENT_DIR, copy, std::filesystem::copy_options::recursive);
    EXPECT_EQ(version(program, copy), original) << "the same bytes in another place";

    const auto scene = copy / "scenes" / "Level1.json";
    std::string text = ReadFile(scene);
    // The searched text is 22 characters long, so this lands on the first digit of the price.
    // Flipping the lowest bit turns a digit into its neighbour, 4 into 5 or 5 into 4, and the file
    // keeps its length, so only its bytes can give the change away.
    text[text.find("\"tntAmountToDestroy\": ") + 22] ^= 1; // another door price
    WriteFile(scene, text);
    const std::string changed = version(program, copy);
    EXPECT_NE(changed, original);
    EXPECT_EQ(changed.substr(0, changed.find(" content ")), programPart);

    WriteFile(copy / "scenes" / "Level9.json", "{}");
    // Compared with the version after the first change and not with the original, so the new file
    // alone must make the difference.
    EXPECT_NE(version(program, copy), changed) << "a file more";

    Ran missing =
        RunCommand(program + " --version --content " + (folder.Root() / "none").string(), folder.Root());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "fusebolt-sweep: " + (folder.Root() / "none").generic_string() + ": is not a content folder\n");
}

struct BadOptions
{
    // Goes through the shell as written, so '' reaches the sweep as an empty argument.
    const char* options;
    const char* says;
};

TEST(SweepOptionsTest, ABadOptionIsNamedAndNothingRuns)
{
    // The values lie just outside the limits where there are any, such as 0 jobs, 10000001 seeds
    // and shard 4 of 3. Giving --levels twice shows that the later value is checked too.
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
        {"--jobs=0", "bad value \"0\" for --jobs: a whole number from 1 to 256"},
        {"--out=", "--out needs a value"},
        {"--levels 0 --levels 9-x", "bad value \"9-x\" for --levels: build indices like 0,2 or 0-3"},
        {"--models ''", "bad value \"\" for --models: player models from perfect, careful, casual"},
        {"--in-order=maybe",
         "bad value \"maybe\" for --in-order: no value or 1, true or yes for on; 0, false or no"},
        {"0-3", "unknown option \"0-3\""},
        {"--shard 0/3", "bad value \"0/3\" for --shard: K/N with 1 <= K <= N, like 2/8"},
        {"--shard 4/3", "bad value \"4/3\" for --shard: K/N with 1 <= K <= N, like 2/8"},
        {"--shard 3", "bad value \"3\" for --shard: K/N with 1 <= K <= N, like 2/8"},
        {"--shard 1/2/3", "bad value \"1/2/3\" for --shard: K/N with 1 <= K <= N, like 2/8"},
    };
    for (const BadOptions& c : cases)
    {
        TempFolder folder;
        // The tested options come last on the line. That is what leaves "--seeds" without a value,
        // and it lets "--out=" follow an --out that is good.
        Ran ran = RunCommand(Sweep("--out " + (folder.Root() / "x.jsonl").string() + " " + c.options),
                             folder.Root());
        // Code 2 is for a command line that cannot be understood, while a sweep that fails later
        // ends with 1.
        EXPECT_EQ(ran.status, 2) << c.options;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.options << ": " << ran.err;
        EXPECT_FALSE(std::filesystem::exists(folder.Root() / "x.jsonl")) << c.options;
    }
}

TEST(SweepOptionsTest, AScratchFolderThatCannotBeMadeIsSaidOnceBeforeAnyRun)
{
    TempFolder folder;
    const auto out = folder.Root() / "x.jsonl";
    // Only named and never created, so making a folder inside it has to fail.
    const auto none = folder.Root() / "none";
    Ran ran = RunCommand(Sweep("--scratch " + none.string() + " --out " + out.string()), folder.Root());
    EXPECT_EQ(ran.status, 1);
    // The whole of stderr is compared, so the message may appear once only, however many workers
    // the sweep would have started.
    EXPECT_EQ(ran.err, "fusebolt-sweep: cannot make a scratch folder in " + none.string() +
                           ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".partial"));
}

TEST(SweepOptionsTest, HelpPrintsTheUsageAndNothingRuns)
{
    for (const char* help : {"--help", "-h"})
    {
        TempFolder folder;
        // A good --out stands before the help option, so the sweep has all it needs to run and
        // must still only print.
        Ran ran =
            RunCommand(Sweep("--out " + (folder.Root() / "x.jsonl").string() + " " + help), folder.Root());
        EXPECT_EQ(ran.status, 0) << help << ": " << ran.err;
        EXPECT_EQ(ran.out.rfind("usage: fusebolt-sweep ", 0), 0u) << ran.out;
        EXPECT_NE(ran.out.find("player models (default all: perfect, careful, casual)"), std::string::npos);
        // Every option the README and the scripts use has a line of its own; the workers' own has none.
        for (const char* option : {"--levels LIST", "--seeds N", "--first-seed S", "--models LIST",
                                   "--jobs N", "--out FILE", "--frames MAX", "--run-timeout SECONDS",
                                   "--content DIR", "--scratch DIR", "--in-order", "-h, --help"})
        {
            // The newline and two spaces pin the option to the start of a usage line, so a mention
            // inside another option's text does not count.
            const size_t at = ran.out.find(std::string("\n  ") + option);
            // The 3 is the length of that newline and indent, so `after` is the character behind
            // the option. It must be a space or a newline, or "--jobs N" would also match a longer
            // word. When nothing was found it stays npos, and the check fails.
            const size_t after = at == std::string::npos ? at : at + 3 + std::strlen(option);
            EXPECT_TRUE(after < ran.out.size() && (ran.out[after] == ' ' || ran.out[after] == '\n'))
                << option << "\n"
                << ran.out;
        }
        EXPECT_EQ(ran.out.find("--worker"), std::string::npos) << ran.out;
        EXPECT_EQ(ran.err, "");
        EXPECT_FALSE(std::filesystem::exists(folder.Root() / "x.jsonl")) << help;
    }
}

// ---- Player models and what the watch reads from the game ------------------------------------------------

class PlayerModelTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::Log::SetDebugEnabled(false); }
    // Runs after a failed ASSERT too, so the debug setting is back for the next test in any case.
    void TearDown() override { platform::Log::SetDebugEnabled(true); }

    // Plays the run in the test's own process, with no worker and no results file, and returns the
    // line's JSON. Everything not set here keeps the defaults of SweepSetup.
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
    // Levels 1 and 2 in both modes show where the difference begins. Fresh, each starts with 5; in
    // order, level 1 still has 5 and level 2 has nothing.
    const StartCase cases[] = {{1, false, 5}, {1, true, 5}, {2, false, 5}, {2, true, 0}, {3, true, 0}};
    for (const StartCase& c : cases)
    {
        const json r = Play(c.level, 1, "perfect", c.inOrder);
        EXPECT_EQ(r["start"], c.inOrder ? "in order" : "fresh");
        // Must hold before the first count is read, because index 0 of an empty list is not there
        // to read.
        ASSERT_FALSE(r["dynamiteByDistance"]["counts"].empty()) << r.dump();
        EXPECT_EQ(r["dynamiteByDistance"]["counts"][0], c.firstCount)
            << "level " << c.level << (c.inOrder ? " in order" : " fresh");
    }
}

TEST_F(PlayerModelTest, HumanLikePlayersLoseMoreOftenThanThePerfectOneOnTheSameSeeds)
{
    // Level 3 is the hardest: a turn drops the runner in front of a division, and its doors ask the most.
    std::map<std::string, int> losses;
    // The map starts each model at 0 and every lost run adds 1, so a count lies between 0 and 12.
    // The seeds are fixed and a run repeats exactly, so the result is steady until the level or a
    // model changes.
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
    // The runs in between use another level, then the same level and seed with another model.
    // Anything the game left behind in the process would show in the second casual run.
    Play(1, 3, "careful");
    Play(2, 9, "perfect");
    EXPECT_EQ(Play(2, 9, "casual").dump(), first.dump());
}

TEST_F(PlayerModelTest, AnUnknownModelGivesAnErrorLineThatNamesTheModels)
{
    // The error comes back as an ordinary result line, so one bad job does not end the process
    // that plays it.
    const json line = Play(0, 1, "expert");
    EXPECT_EQ(line["outcome"], "error");
    EXPECT_EQ(line["error"], "no player model \"expert\" (there are perfect, careful, casual)");
}

TEST_F(PlayerModelTest, EveryLossIsPinnedOnTheContactThatBroughtUpTheLoseScreen)
{
    // Gathers the kinds of loss over 2 models × 4 levels × 6 seeds = 48 runs, for the check at the
    // end.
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
                // Points into `r`, so it is good only within this round of the loop. If several
                // contacts match, the last one listed is kept.
                const json* contact = nullptr;
                // Comparing the places exactly is fine here, as both numbers come from the same
                // result line. A hit must also be of the kind named as the cause, while gates have
                // a list to themselves.
                for (const json& c : list)
                    if (c["x"] == r["lossAt"] && (cause == "gate" || c["kind"] == cause))
                        contact = &c;
                ASSERT_NE(contact, nullptr) << r.dump();
                if (cause == "door")
                {
                    // Its throw zone came first and was passed with too little to throw.
                    const json* zone = nullptr;
                    // Keeps the last listed zone that lies before the door, passing over those of
                    // doors further on.
                    for (const json& d : r["doors"])
                        if (d["x"].get<double>() < r["lossAt"].get<double>())
                            zone = &d;
                    ASSERT_NE(zone, nullptr) << r.dump();
                    EXPECT_EQ((*zone)["price"].get<int>(), ThrowOfLevel(r["level"].get<int>())) << r.dump();
                    // Equality is allowed: at a price of 5, a runner who comes with exactly 5 may
                    // also have passed without throwing.
                    EXPECT_LE((*zone)["before"].get<int>(), (*zone)["price"].get<int>()) << r.dump();
                    EXPECT_FALSE((*zone)["thrown"].get<bool>()) << r.dump();
                }
                else
                    EXPECT_EQ((*contact)["after"], 0) << r.dump();
                // Only these two operations can bring a count down to 0, so a loss at any other
                // gate would be pinned on the wrong contact.
                if (cause == "gate")
                {
                    EXPECT_TRUE((*contact)["operation"] == "minus" || (*contact)["operation"] == "divide");
                }
                EXPECT_LE(r["lossAt"].get<double>(), r["distance"].get<double>());
            }
    // Guards the test itself: if all the losses had one cause, most of the branches above would
    // never have been tried.
    EXPECT_GE(causes.size(), 2u) << "the seeds should lose runs in more than one way";
}

} // namespace
