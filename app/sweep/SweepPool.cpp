// SweepPool: worker processes over pipes, driven with poll.
#include "app/sweep/SweepPool.h"

#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"
#include "platform/storage/DurableFile.h"

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#endif

namespace fusebolt_sim
{
namespace
{
using Clock = std::chrono::steady_clock;

// Workers that die before they are ready, in a row, before no more are started: the program cannot run.
constexpr int kStartTries = 3;

struct Worker
{
    pid_t pid = -1;
    int toWorker = -1;   // its stdin
    int fromWorker = -1; // its stdout
    int errors = -1;     // its stderr
    std::string pending; // bytes read from stdout that do not yet make a whole line
    std::string pendingErrors;
    bool ready = false;
    std::string confusion; // what it said first, when that was not the ready line
    std::optional<std::uint64_t> job;
    Clock::time_point since; // when it was started, or given its run

    bool IsRunning() const { return pid > 0; }
};

// Hands on each whole line of `text` after appending `bytes`; a partial last line waits for the rest.
template <class F> void TakeLines(std::string& text, const char* bytes, size_t count, F&& each)
{
    text.append(bytes, count);
    for (size_t eol = text.find('\n'); eol != std::string::npos; eol = text.find('\n'))
    {
        std::string line = text.substr(0, eol);
        text.erase(0, eol + 1);
        each(std::move(line));
    }
}

void CloseAll(std::initializer_list<int> fds)
{
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

std::optional<Worker> StartWorker(const SweepPoolConfig& config, std::string& error)
{
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        CloseAll({in[0], in[1], out[0], out[1], err[0], err[1]});
        return std::nullopt;
    }
    std::vector<std::string> args = {config.program};
    args.insert(args.end(), config.workerArgs.begin(), config.workerArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0)
    {
        CloseAll({in[0], in[1], out[0], out[1], err[0], err[1]});
        return error = std::string("cannot start a worker: ") + std::strerror(errno), std::nullopt;
    }
    if (pid == 0)
    {
        // The child: a process group of its own, so that a terminal's Ctrl-C or a kill of the sweep's group
        // does not end it in the middle of a run (the pool ends it); and it dies with the pool.
        ::setpgid(0, 0);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
#endif
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        const char* message = "fusebolt-sweep: cannot run the worker program\n";
        [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, message, std::strlen(message));
        ::_exit(127);
    }
    (void)parent;
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    Worker w;
    w.pid = pid;
    w.toWorker = in[1];
    w.fromWorker = out[0];
    w.errors = err[0];
    w.since = Clock::now();
    return w;
}

// Ends the worker (killed at once, or by closing its stdin, which it reads to the end), passes on what it
// still had to say and waits for it; returns how it ended. The slot is empty afterwards.
template <class Note> std::string StopWorker(Worker& w, bool kill, Note&& note)
{
    // Its group too: anything it started goes with it and lets go of the pipes.
    if (kill && w.pid > 0)
    {
        ::kill(-w.pid, SIGKILL);
        ::kill(w.pid, SIGKILL);
    }
    CloseAll({w.toWorker, w.fromWorker});
    w.toWorker = w.fromWorker = -1;
    if (w.errors >= 0)
    {
        // It is gone or about to go, so its stderr reaches its end: a crash report is read whole.
        char buffer[4096];
        for (ssize_t n; (n = ::read(w.errors, buffer, sizeof buffer)) != 0;)
        {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            TakeLines(w.pendingErrors, buffer, static_cast<size_t>(n), note);
        }
        if (!w.pendingErrors.empty())
            note(std::move(w.pendingErrors));
        ::close(w.errors);
    }
    int status = 0;
    std::string how = "ended";
    if (w.pid > 0 && ::waitpid(w.pid, &status, 0) == w.pid)
    {
        if (WIFSIGNALED(status))
            how =
                fmt::format("was killed by signal {} ({})", WTERMSIG(status), ::strsignal(WTERMSIG(status)));
        else if (WIFEXITED(status))
            how = fmt::format("exited with status {}", WEXITSTATUS(status));
    }
    w = Worker{};
    return how;
}

// One call of SweepPool::Run: the workers, the runs given out and the lines waiting for earlier ones.
class PoolRun
{
public:
    PoolRun(const SweepPoolConfig& config, const SweepPlan& plan, const SweepPool::LineSink& sink,
            const SweepPool::ProgressSink& progress)
        : m_Config(config), m_Plan(plan), m_Sink(sink), m_Progress(progress), m_Total(plan.Count()),
          m_Start(Clock::now())
    {
        const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(1, config.workers)),
                                                   std::max<std::uint64_t>(m_Total, 1));
        m_Workers.resize(static_cast<size_t>(count));
    }

    SweepPool::Ending Run(std::string& error)
    {
        SweepPool::Ending ending = Loop(error);
        // Idle workers end when their stdin closes; one still starting may never get there.
        for (Worker& w : m_Workers)
            if (w.IsRunning())
                StopWorker(w, ending != SweepPool::Ending::Complete || !w.ready || w.job, Noter());
        return ending;
    }

private:
    SweepPool::Ending Loop(std::string& error)
    {
        while (m_Done < m_Total)
        {
            FillEmptySlots();
            std::vector<pollfd> fds;
            std::vector<Watched> owners;
            if (m_Config.stopFd >= 0)
            {
                fds.push_back({m_Config.stopFd, POLLIN, 0});
                owners.push_back({0, Watched::Stop});
            }
            for (size_t i = 0; i < m_Workers.size(); ++i)
            {
                if (m_Workers[i].fromWorker >= 0)
                {
                    fds.push_back({m_Workers[i].fromWorker, POLLIN, 0});
                    owners.push_back({i, Watched::Output});
                }
                if (m_Workers[i].errors >= 0)
                {
                    fds.push_back({m_Workers[i].errors, POLLIN, 0});
                    owners.push_back({i, Watched::Errors});
                }
            }
            if (std::none_of(m_Workers.begin(), m_Workers.end(),
                             [](const Worker& w) { return w.IsRunning(); }))
            {
                error = m_StartError.empty() ? "the workers stopped before the sweep was done"
                                             : "no worker could be started: " + m_StartError;
                return SweepPool::Ending::Failed;
            }
            if (::poll(fds.data(), fds.size(), PollTimeout()) < 0)
            {
                if (errno == EINTR)
                    continue;
                error = std::string("poll failed: ") + std::strerror(errno);
                return SweepPool::Ending::Failed;
            }
            if (m_Config.stopFd >= 0 && fds[0].revents != 0)
                return SweepPool::Ending::Stopped;
            ReadRound(fds, owners);
            StopOverdue();
        }
        return SweepPool::Ending::Complete;
    }

    struct Watched
    {
        size_t worker;
        enum
        {
            Stop,
            Output,
            Errors
        } what;
    };

    void ReadRound(const std::vector<pollfd>& fds, const std::vector<Watched>& owners)
    {
        for (size_t f = 0; f < fds.size(); ++f)
        {
            if (fds[f].revents == 0 || owners[f].what == Watched::Stop)
                continue;
            Worker& w = m_Workers[owners[f].worker];
            const bool errors = owners[f].what == Watched::Errors;
            const int fd = errors ? w.errors : w.fromWorker;
            if (fd < 0)
                continue; // closed by an earlier entry of this round
            char buffer[65536];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (errors)
            {
                if (n > 0)
                    TakeLines(w.pendingErrors, buffer, static_cast<size_t>(n), Noter());
                else
                {
                    ::close(w.errors);
                    w.errors = -1;
                }
                continue;
            }
            if (n > 0)
            {
                TakeLines(w.pending, buffer, static_cast<size_t>(n),
                          [&](std::string line) { OnLine(w, std::move(line)); });
                if (w.confusion.empty())
                    continue;
            }
            OnEnd(w);
            // A new worker's pipes may reuse numbers that this round's poll results still name.
            break;
        }
    }

    void OnLine(Worker& w, std::string line)
    {
        if (!w.ready)
        {
            w.ready = line == kSweepWorkerReady;
            if (!w.ready)
            {
                if (w.confusion.empty())
                    w.confusion =
                        "a worker began with " + platform::Quote(line) + " instead of saying it is ready";
                return;
            }
            Give(w);
            return;
        }
        if (!w.job)
            return;
        const std::uint64_t index = *w.job;
        w.job.reset();
        m_StartFailures = 0;
        Complete(index, std::move(line));
        Give(w);
    }

    // The worker's output ended (or made no sense): it is gone, and what it was doing with it.
    void OnEnd(Worker& w)
    {
        const std::optional<std::uint64_t> job = w.job;
        const bool wasReady = w.ready;
        const std::string confusion = w.confusion;
        const std::string how = StopWorker(w, true, Noter());
        if (job)
            Complete(*job,
                     SweepErrorLine(m_Plan.At(*job), "the worker " + how + " while playing this run").dump());
        else if (!confusion.empty())
            StartFailed(confusion);
        else
            StartFailed("a worker " + how + (wasReady ? " before it took a run" : " before it was ready"));
    }

    void StopOverdue()
    {
        if (m_Config.runTimeout <= 0.0)
            return;
        const auto now = Clock::now();
        for (Worker& w : m_Workers)
        {
            if (!w.IsRunning() || (w.ready && !w.job) || now < Deadline(w))
                continue;
            const std::optional<std::uint64_t> job = w.job;
            StopWorker(w, true, Noter());
            if (job)
                Complete(*job, SweepTimeoutLine(m_Plan.At(*job), m_Config.runTimeout).dump());
            else
                StartFailed(fmt::format("a worker was not ready after {:g} s", m_Config.runTimeout));
        }
    }

    void StartFailed(std::string why)
    {
        m_StartError = std::move(why);
        ++m_StartFailures;
    }

    // Every empty slot gets a fresh worker while there are runs to give and workers still start.
    void FillEmptySlots()
    {
        for (Worker& w : m_Workers)
        {
            if (w.IsRunning() || m_NextJob >= m_Total || m_StartFailures >= kStartTries)
                continue;
            std::string why;
            if (auto fresh = StartWorker(m_Config, why))
                w = std::move(*fresh);
            else
                StartFailed(why);
        }
    }

    void Give(Worker& w)
    {
        if (m_NextJob >= m_Total)
            return;
        // A worker that is gone refuses the line; its end is seen on the read side and the run stays next.
        if (platform::WriteAll(w.toWorker, m_Plan.At(m_NextJob).ToLine() + "\n") != 0)
            return;
        w.job = m_NextJob++;
        w.since = Clock::now();
    }

    void Complete(std::uint64_t index, std::string line)
    {
        m_Finished.emplace(index, std::move(line));
        ++m_Done;
        for (auto it = m_Finished.find(m_NextLine); it != m_Finished.end(); it = m_Finished.find(m_NextLine))
        {
            m_Sink(m_NextLine, it->second);
            m_Finished.erase(it);
            ++m_NextLine;
        }
        m_Progress({m_Done, m_Total, std::chrono::duration<double>(Clock::now() - m_Start).count()});
    }

    Clock::time_point Deadline(const Worker& w) const
    {
        return w.since + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(m_Config.runTimeout));
    }

    // Until the nearest deadline of a run or a start, in whole milliseconds rounded up; -1: none.
    int PollTimeout() const
    {
        if (m_Config.runTimeout <= 0.0)
            return -1;
        std::optional<Clock::time_point> nearest;
        for (const Worker& w : m_Workers)
            if (w.IsRunning() && (!w.ready || w.job) && (!nearest || Deadline(w) < *nearest))
                nearest = Deadline(w);
        if (!nearest)
            return -1;
        const double ms = std::chrono::duration<double, std::milli>(*nearest - Clock::now()).count();
        return static_cast<int>(std::clamp(std::ceil(ms), 0.0, 3600000.0));
    }

    // Every worker says the same things (a missing developer key, say): each distinct line is passed on once.
    void Note(std::string line)
    {
        if (!line.empty() && m_Told.insert(line).second && m_Config.note)
            m_Config.note(line);
    }
    std::function<void(std::string)> Noter()
    {
        return [this](std::string line) { Note(std::move(line)); };
    }

    const SweepPoolConfig& m_Config;
    const SweepPlan& m_Plan;
    const SweepPool::LineSink& m_Sink;
    const SweepPool::ProgressSink& m_Progress;
    const std::uint64_t m_Total;
    const Clock::time_point m_Start;
    std::vector<Worker> m_Workers;
    std::map<std::uint64_t, std::string> m_Finished; // lines waiting for the ones before them
    std::uint64_t m_NextJob = 0, m_NextLine = 0, m_Done = 0;
    int m_StartFailures = 0; // in a row, since a worker last finished a run
    std::string m_StartError;
    std::set<std::string> m_Told;
};
} // namespace

SweepPool::Ending SweepPool::Run(const SweepPlan& plan, const LineSink& sink, const ProgressSink& progress,
                                 std::string& error)
{
    // A worker that dies must not take the sweep down with a broken pipe.
    std::signal(SIGPIPE, SIG_IGN);
    PoolRun run(m_Config, plan, sink, progress);
    return run.Run(error);
}

int RunSweepWorker(const SweepSetup& given)
{
    // Every run of this worker plays the same content: its clips are read and decoded once.
    platform::ClipCache clips;
    SweepSetup setup = given;
    setup.clips = &clips;
    platform::Log::SetDebugEnabled(false);
    platform::Log::SetSink(
        [](const platform::LogEntry& line)
        {
            if (line.level == platform::LogLevel::Error)
                std::cerr << line.message << "\n";
        });
    std::cout << kSweepWorkerReady << "\n" << std::flush;
    for (std::string text; std::getline(std::cin, text);)
    {
        SweepJob job;
        nlohmann::ordered_json line = SweepJob::FromLine(text, job)
                                          ? PlaySweepJob(job, setup)
                                          : SweepErrorLine(job, "cannot read the job \"" + text + "\"");
        std::cout << line.dump() << "\n" << std::flush;
    }
    return 0;
}
} // namespace fusebolt_sim
