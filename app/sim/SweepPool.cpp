// SweepPool: worker processes over pipes, driven with poll.
#include "app/sim/SweepPool.h"

#include "platform/log/Log.h"

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

namespace fusebolt_sim
{
namespace
{
struct Worker
{
    pid_t pid = -1;
    int toWorker = -1;   // its stdin
    int fromWorker = -1; // its stdout
    int errors = -1;     // its stderr
    std::string pending; // bytes read from stdout that do not yet make a whole line
    std::string pendingErrors;
    std::optional<size_t> job;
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

bool WriteAll(int fd, const std::string& text)
{
    size_t written = 0;
    while (written < text.size())
    {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

std::optional<Worker> StartWorker(const SweepPoolConfig& config, std::string& error)
{
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> args = {config.program};
    args.insert(args.end(), config.workerArgs.begin(), config.workerArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0)
    {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            ::close(fd);
        return error = std::string("cannot start a worker: ") + std::strerror(errno), std::nullopt;
    }
    if (pid == 0)
    {
        // The child: its stdin, stdout and stderr become the pipes.
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        const char* message = "fusebolt-sweep: cannot run the worker program\n";
        [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, message, std::strlen(message));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    Worker w;
    w.pid = pid;
    w.toWorker = in[1];
    w.fromWorker = out[0];
    w.errors = err[0];
    return w;
}

// Closes its pipes and waits for it, passing on what it still had to say; returns how it ended.
template <class Note> std::string StopWorker(Worker& w, Note&& note)
{
    if (w.toWorker >= 0)
        ::close(w.toWorker);
    if (w.fromWorker >= 0)
        ::close(w.fromWorker);
    w.toWorker = w.fromWorker = -1;
    if (w.errors >= 0)
    {
        // Its stdin is closed, so it ends and its stderr reaches its end: a crash report is read whole.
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
        w.pendingErrors.clear();
        ::close(w.errors);
        w.errors = -1;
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
    w.pid = -1;
    return how;
}
} // namespace

bool SweepPool::Run(const std::vector<SweepJob>& jobs, const LineSink& sink, const ProgressSink& progress,
                    std::string& error)
{
    // A worker that dies must not take the sweep down with a broken pipe.
    std::signal(SIGPIPE, SIG_IGN);
    const auto start = std::chrono::steady_clock::now();
    const size_t workerCount =
        std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(m_Config.workers), jobs.size()));
    std::vector<Worker> workers;
    for (size_t i = 0; i < workerCount; ++i)
    {
        auto w = StartWorker(m_Config, error);
        if (!w)
            break;
        workers.push_back(std::move(*w));
    }
    if (workers.empty() && !jobs.empty())
        return false;

    std::map<size_t, std::string> finished; // lines waiting for the ones before them
    size_t nextJob = 0, nextLine = 0, done = 0;
    auto give = [&](Worker& w)
    {
        while (nextJob < jobs.size())
        {
            size_t index = nextJob++;
            if (WriteAll(w.toWorker, jobs[index].ToLine() + "\n"))
            {
                w.job = index;
                return;
            }
            // The worker is gone; its death is noticed by the read side and the job goes back to the queue.
            --nextJob;
            return;
        }
    };
    auto complete = [&](size_t index, std::string line)
    {
        finished.emplace(index, std::move(line));
        ++done;
        for (auto it = finished.find(nextLine); it != finished.end(); it = finished.find(nextLine))
        {
            sink(nextLine, it->second);
            finished.erase(it);
            ++nextLine;
        }
        progress({done, jobs.size(),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    };
    for (Worker& w : workers)
        give(w);

    // Every worker says the same things (a missing developer key, say): each distinct line is passed on once.
    std::set<std::string> told;
    auto note = [&](std::string line)
    {
        if (!line.empty() && told.insert(line).second && m_Config.note)
            m_Config.note(line);
    };
    std::string spawnError;
    while (done < jobs.size())
    {
        struct Watched
        {
            size_t worker;
            bool errors;
        };
        std::vector<pollfd> fds;
        std::vector<Watched> owners;
        for (size_t i = 0; i < workers.size(); ++i)
        {
            if (workers[i].fromWorker >= 0)
            {
                fds.push_back({workers[i].fromWorker, POLLIN, 0});
                owners.push_back({i, false});
            }
            if (workers[i].errors >= 0)
            {
                fds.push_back({workers[i].errors, POLLIN, 0});
                owners.push_back({i, true});
            }
        }
        if (fds.empty())
            break;
        if (::poll(fds.data(), fds.size(), -1) < 0)
        {
            if (errno == EINTR)
                continue;
            error = std::string("poll failed: ") + std::strerror(errno);
            break;
        }
        for (size_t f = 0; f < fds.size(); ++f)
        {
            if (fds[f].revents == 0)
                continue;
            Worker& w = workers[owners[f].worker];
            const int fd = owners[f].errors ? w.errors : w.fromWorker;
            if (fd < 0)
                continue; // closed by an earlier entry of this round
            char buffer[65536];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (owners[f].errors)
            {
                if (n > 0)
                    TakeLines(w.pendingErrors, buffer, static_cast<size_t>(n), note);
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
                          [&](std::string line)
                          {
                              if (!w.job)
                                  return;
                              size_t index = *w.job;
                              w.job.reset();
                              complete(index, std::move(line));
                              give(w);
                          });
                continue;
            }
            // End of its output: the worker is gone. Its job fails alone; a fresh worker carries on.
            std::string how = StopWorker(w, note);
            if (w.job)
            {
                size_t index = *w.job;
                w.job.reset();
                const SweepJob& job = jobs[index];
                complete(index, SweepErrorLine(job, "the worker " + how + " while playing this run").dump());
            }
            w.pending.clear();
            if (nextJob < jobs.size())
            {
                if (auto fresh = StartWorker(m_Config, spawnError))
                {
                    w = std::move(*fresh);
                    give(w);
                }
            }
            // The new worker's pipes may reuse numbers that this round's poll results still name.
            break;
        }
    }
    for (Worker& w : workers)
        if (w.pid > 0)
            StopWorker(w, note);
    if (done < jobs.size() && error.empty())
        error = spawnError.empty() ? "the workers stopped before the sweep was done" : spawnError;
    return done == jobs.size();
}

int RunSweepWorker(const SweepSetup& setup)
{
    platform::Log::SetDebugEnabled(false);
    platform::Log::SetSink(
        [](const platform::LogEntry& line)
        {
            if (line.level == platform::LogLevel::Error)
                std::cerr << line.message << "\n";
        });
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
