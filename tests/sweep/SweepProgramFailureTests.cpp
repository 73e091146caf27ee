// The sweep program under signals, a results file that fills up, a run that hangs, its only worker killed
// mid-run, awkward --out targets, and the job lines its workers read.
#include "tests/sweep/SweepTestSupport.h"

using namespace sweep_tests;

namespace
{
// ---- The sweep program under signals, hanging runs and awkward targets ---------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__, so both
// are asked. The __has_feature test has an #if of its own because a compiler without that macro
// could not parse the call.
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
    // The parent comes back at once with the sweep running, and the child never returns from here.
    // It either becomes the sweep program or leaves with code 127 when execv fails, which Wait
    // then reports like any other exit code.
    SweepProcess(const std::vector<std::string>& options, const std::filesystem::path& folder,
                 rlim_t fileSizeCap = RLIM_INFINITY)
        : m_Err(folder / "sweep-stderr.txt")
    {
        std::vector<std::string> args = {FUSEBOLT_SWEEP_PROGRAM};
        args.insert(args.end(), options.begin(), options.end());
        // execv wants a null-terminated array of mutable char pointers. They point into the
        // strings of `args`, so `args` must not change once this array is filled.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Made before the fork, like the arguments, so that the child allocates nothing between
        // fork and exec.
        const std::string err = m_Err.string();
        m_Pid = ::fork();
        // The parent leaves here, and so does a failed fork. In that case m_Pid is -1, Wait
        // returns -1 at once and the destructor does nothing.
        if (m_Pid != 0)
            return;
        ::setpgid(0, 0);
        // An ignored signal stays ignored across exec. Without this reset, a test run started with
        // SIGINT ignored, as in a background job, would hand that on to the sweep.
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            ::signal(signal, SIG_DFL);
        // The mask of blocked signals is inherited across exec too, so it is emptied for the same
        // reason.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // AddressSanitizer reserves terabytes of address space for its shadow memory, so a program
        // built with it could not start under this cap. Elsewhere the cap is 4 << 30 bytes, 4 GiB,
        // for each process, and child processes inherit it.
        if (!kAddressSanitizer)
        {
            const rlimit memory = {rlim_t(4) << 30, rlim_t(4) << 30};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        if (fileSizeCap != RLIM_INFINITY)
        {
            // The cap counts bytes per file, not in total, and the sweep's children inherit it.
            // With SIGXFSZ ignored, which also survives exec, a write past the cap returns EFBIG,
            // the "File too large" that the test looks for.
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
    // A positive m_Pid means the sweep has not been reaped, for example because an ASSERT left the
    // test early. The negative pid kills its whole process group, workers included, and waitpid
    // then clears the zombie.
    ~SweepProcess()
    {
        if (m_Pid > 0)
        {
            ::kill(-m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }
    // Two copies would both kill and reap the same process, the second one perhaps after the
    // system had given its pid to another.
    SweepProcess(const SweepProcess&) = delete;
    SweepProcess& operator=(const SweepProcess&) = delete;

    // Read this before Wait, which sets it to -1 when it has reaped the process. Passed to kill,
    // -1 would mean every process the user may signal.
    pid_t Pid() const { return m_Pid; }

    // The exit code; -1 when it was killed by a signal or had to be killed after `limit`.
    int Wait(std::chrono::seconds limit)
    {
        // The steady clock is used so that a change of the system's time neither cuts the wait
        // short nor stretches it.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_Pid > 0)
        {
            int status = 0;
            // With WNOHANG the call returns 0 while the sweep still runs. Once it returns the pid
            // the process is reaped, and m_Pid must be cleared so that the destructor does not
            // signal a reused number.
            if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid)
            {
                m_Pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline)
            {
                // This fails the test without leaving it. The group is killed and reaped, m_Pid
                // becomes -1, and the loop ends with the same -1 as for a death by signal.
                ADD_FAILURE() << "the sweep did not end in " << limit.count() << " s";
                ::kill(-m_Pid, SIGKILL);
                ::waitpid(m_Pid, nullptr, 0);
                m_Pid = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    // Reads the file anew at each call, so while the sweep runs it gives only what has been
    // written so far. Compare the last line only after Wait.
    std::string Err() const { return ReadFile(m_Err); }

private:
    std::filesystem::path m_Err;
    pid_t m_Pid = -1;
};

// Splits at white space with no quoting, because the words go to execv and not through a shell. A
// path with a space in it would fall apart into two arguments.
std::vector<std::string> SweepArgs(const std::string& options)
{
    std::vector<std::string> args = {"--content", FUSEBOLT_CONTENT_DIR};
    std::istringstream in(options);
    for (std::string word; in >> word;)
        args.push_back(word);
    return args;
}

// Trailing newlines do not count as lines. For "a\nb\n\n" the last other character is at 2 and the
// newline before it at 1, so the result is the one character from 2, "b". Text that is empty or
// all newlines gives "".
std::string LastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Asks `done` at once and then about every 20 ms. The condition is tested before the clock, so one
// that came true during the last sleep still counts. `done` may have side effects, and one caller
// opens a file in it.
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
        // With exceptions turned off a broken line gives a discarded value instead of throwing. It
        // is reported and still added, so the size of the result is the number of lines in the
        // file.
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
    // The shell's convention of 128 plus the signal number: 128 + 2 = 130 for SIGINT, 128 + 15 =
    // 143 for SIGTERM. The sweep has to exit with it by itself, since Wait returns -1 for a
    // process that a signal ended.
    int exitCode;
    const char* says;
};

TEST(SweepSignalTest, ASignalStopsTheWorkersAndThePartialFileKeepsWholeLinesOfTheFirstRuns)
{
    // In the first case the workers get no signal themselves, so the sweep has to stop them. In
    // the group cases they may be hit at the same moment as the sweep, and the outcome must be the
    // same.
    const SignalCase cases[] = {
        {"SIGINT to the sweep", SIGINT, false, 130, "stopped by SIGINT"},
        {"SIGINT to its group", SIGINT, true, 130, "stopped by SIGINT"},
        {"SIGTERM to its group", SIGTERM, true, 143, "stopped by SIGTERM"},
    };
    for (const SignalCase& c : cases)
    {
        TempFolder folder;
        // A folder for this sweep alone, so that both the process search and the check for
        // leftovers below see nothing of any other sweep.
        const auto scratch = folder.Root() / "scratch";
        std::filesystem::create_directories(scratch);
        const std::string out = (folder.Root() / "big.jsonl").string();
        // The largest plan the options allow: it starts at once.
        SweepProcess sweep(SweepArgs("--levels 0-1000 --seeds 10000000 --jobs 2 --scratch " +
                                     scratch.string() + " --out " + out),
                           folder.Root());
        // Signalling only after three lines are out makes sure there is a partial file to check.
        // ASSERT leaves the test on a timeout, and the destructor then ends the sweep.
        ASSERT_TRUE(
            WaitFor([&] { return ReadLines(out + ".partial").size() >= 3; }, std::chrono::seconds(60)))
            << c.name << ": " << sweep.Err();
        ASSERT_EQ(::kill(c.toGroup ? -sweep.Pid() : sweep.Pid(), c.signal), 0);
        // Wait comes before any reading: after it the sweep writes no more, so stderr and the
        // partial file have their final content.
        EXPECT_EQ(sweep.Wait(std::chrono::seconds(30)), c.exitCode) << c.name;

        const std::string err = sweep.Err();
        // 1001 levels × 10,000,000 seeds × 3 models = 30,030,000,000 runs, more than 32 bits can
        // hold.
        EXPECT_EQ(err.substr(0, err.find('\n')), "fusebolt-sweep: 1001 level(s) × 10000000 seed(s) × 3 "
                                                 "model(s) = 30030000000 runs on 2 worker(s)");
        const std::vector<json> runs = WholeLines(out + ".partial");
        const size_t n = runs.size();
        // The seed changes fastest, so the first ten million runs are all level 0 with the perfect
        // model. After n whole lines the next run is seed n + 1: with 3 lines, seed 4.
        EXPECT_EQ(LastLine(err),
                  fmt::format("fusebolt-sweep: {}; the first {} of 30030000000 runs are in {}.partial; "
                              "the runs from level 0, model perfect, seed {} on are missing",
                              c.says, n, out, n + 1))
            << c.name;
        // Two workers may finish their runs out of order, yet the lines must be runs 1 to n
        // without a gap. Otherwise the message could not name one place to go on from.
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
    // The plan has 4 levels × 3 models × 3 seeds = 36 runs. The cap of 20000 bytes must fall
    // inside them, so a change in the length of a line may call for another cap. The bound also
    // keeps the index given to At below within the plan.
    ASSERT_LT(runs.size(), 36u);
    // Repeats the options above by hand, so the two must change together. The number of whole
    // lines is the index of the first missing run: 10 lines would make it 10, which is level 1,
    // perfect, seed 2.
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
    // The copy leaves the shared content untouched, as the next steps take a scene out of it.
    std::filesystem::copy(FUSEBOLT_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const auto scene = content / "scenes" / "Level0.json";
    // mkfifo fails when the name is already taken, so the regular file has to go first.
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
    // The sweep reaches its end and gives the results their final name, but runs that were stopped
    // still make the exit code 1.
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
    // Only the start and the end of the line are compared, leaving free what stands between them.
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
    // Opening a pipe for writing with O_NONBLOCK fails until some process has it open for reading.
    // Success therefore shows that the worker has reached the scene, with no guess about timing.
    ASSERT_TRUE(WaitFor([&] { return (writer = ::open(scene.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                        std::chrono::seconds(60)));
    const std::vector<pid_t> workers = ProcessesNaming((scratch / "fusebolt-sweep-").string());
    // One job means one worker, and the sweep's own command line does not match because it names
    // the scratch folder without the "/fusebolt-sweep-" part. The kill has to come before the
    // close, or the worker would read an end of file and go on.
    ASSERT_EQ(workers.size(), 1u);
    ::kill(workers[0], SIGKILL);
    ::close(writer);

    EXPECT_EQ(sweep.Wait(std::chrono::seconds(60)), 1);
    const std::vector<json> runs = WholeLines(out);
    ASSERT_EQ(runs.size(), 2u) << sweep.Err();
    EXPECT_EQ(runs[0],
              json::parse(R"({"level":0,"seed":1,"model":"perfect","outcome":"error",)"
                          R"("error":"the worker was killed by signal 9 (Killed) while playing this run"})"));
    // With a single job and its worker dead, this run can only have been played by a new worker. A
    // "frames" field marks a run that was really played.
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
    // Given relative to the case's folder. It is set when the path given to --out is fine itself
    // and the file beside it is the obstacle.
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
             // A check that follows links would find nothing here and take the name for a new one,
             // so the link itself has to be noticed.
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
             // Making a device node needs root, so other users name the system's own /dev/null,
             // which they have no right to replace.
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
             // A hard link is a regular file, so the sweep goes ahead. Writing into the leftover
             // would change kept.jsonl too, as both names share one file, and the check of its
             // content below would fail.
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
        // Kept apart from the folder's root, where RunCommand puts the stdout and stderr files.
        const fs::path dir = folder.Root() / "dir";
        fs::create_directories(dir);
        const std::string out = c.make(dir);
        std::error_code error;
        // symlink_status looks at the link and not at its target, so a link swapped for a regular
        // file would show up in the comparison after the run. The error code keeps a name that
        // does not exist from throwing.
        const auto typeBefore = fs::symlink_status(out, error).type();
        Ran ran = RunCommand(Sweep("--levels 0 --seeds 1 --models perfect --out " + out), folder.Root());
        if (!c.refused)
        {
            EXPECT_EQ(ran.status, 0) << c.name << ": " << ran.err;
            // One run means the old content is gone: the line "old" is not JSON and ReadRuns would
            // throw on it.
            EXPECT_EQ(ReadRuns(out).size(), 1u) << c.name;
            if (fs::exists(dir / "kept.jsonl"))
            {
                EXPECT_EQ(ReadFile(dir / "kept.jsonl"), "old\n") << c.name;
            }
            continue;
        }
        const std::string path = c.refusedPath ? (dir / c.refusedPath).string() : out;
        EXPECT_EQ(ran.status, 1) << c.name;
        // All of stderr is compared, so the refusal must come before any progress is printed.
        EXPECT_EQ(ran.err, "fusebolt-sweep: " + path + ": is " + c.refused +
                               "; the results are written only to a regular file or a new name\n")
            << c.name;
        EXPECT_EQ(fs::symlink_status(out, error).type(), typeBefore) << c.name;
        if (fs::exists(dir / "kept.jsonl"))
        {
            EXPECT_EQ(ReadFile(dir / "kept.jsonl"), "old\n") << c.name;
        }
        // In the case with its own refusedPath the .partial name is the planted link, which is
        // meant to be there still.
        if (!c.refusedPath)
        {
            EXPECT_FALSE(fs::exists(out + ".partial", error)) << c.name;
        }
    }
}

TEST(SweepJobTest, AJobLineReadsBackAsTheSameJobAndAnythingElseIsRefused)
{
    SweepJob job;
    // The seed is 2^64 - 1, the largest there is. A trip through a signed number or a double would
    // change it.
    ASSERT_TRUE(SweepJob::FromLine(SweepJob{3, 18446744073709551615ull, "casual"}.ToLine(), job));
    EXPECT_EQ(job.level, 3);
    EXPECT_EQ(job.seed, 18446744073709551615ull);
    EXPECT_EQ(job.model, "casual");
    // The last one matters because strtoull and its like accept "-2" and wrap it round to a huge
    // seed. The others are an empty line, a missing model, a level that is no number or negative,
    // and a word too many.
    for (const char* bad : {"", "1 2", "x 2 perfect", "-1 2 perfect", "1 2 perfect extra", "1 -2 perfect"})
        EXPECT_FALSE(SweepJob::FromLine(bad, job)) << '"' << bad << '"';
}
} // namespace
