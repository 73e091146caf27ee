// Test helpers for other programs: find one on the PATH, start it with its output in files, wait for it with
// a time limit (ending it, by its id, when the limit passes) and read what it printed.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktop_test
{
// The full path of a program on the PATH, or "" when there is none.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
    {
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return "";
}

inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChildProcess
{
public:
    // Environment changes: a value sets the variable, std::nullopt removes it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    // Starts `argv[0]` (a full path) with stdout and stderr going to files in `outputFolder`; `keepFd` is
    // left open in the child (for programs that report through a descriptor).
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& outputFolder,
               const Environment& changes = {}, int keepFd = -1)
    {
        m_Out = outputFolder / ("out-" + std::to_string(s_Count) + ".txt");
        m_Err = outputFolder / ("err-" + std::to_string(s_Count) + ".txt");
        ++s_Count;
        // Everything the child needs is made before the fork: between fork and exec only system calls are
        // safe in a process with threads.
        const std::vector<std::string> env = MergedEnvironment(changes);
        std::vector<char*> args, vars;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& v : env)
            vars.push_back(const_cast<char*>(v.c_str()));
        vars.push_back(nullptr);
        const std::string out = m_Out.string(), err = m_Err.string();
        m_Pid = ::fork();
        if (m_Pid < 0)
            return false;
        if (m_Pid == 0)
            Exec(args.data(), vars.data(), out.c_str(), err.c_str(), keepFd);
        return true;
    }

    // Waits up to `limit`; a child still running then is ended. The exit code, or -1 when it was ended.
    int Wait(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_Pid > 0 && std::chrono::steady_clock::now() < deadline)
        {
            if (Poll())
                return m_ExitCode;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Stop();
        return m_ExitCode;
    }
    // True once the child has ended (its exit code is then known).
    bool Poll()
    {
        if (m_Pid <= 0)
            return true;
        int status = 0;
        if (::waitpid(m_Pid, &status, WNOHANG) != m_Pid)
            return false;
        m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_Pid = -1;
        return true;
    }
    void Stop()
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGTERM);
        for (int i = 0; i < 100 && !Poll(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_Pid > 0)
        {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
            m_Pid = -1;
        }
        m_ExitCode = -1;
    }

    bool IsRunning() { return !Poll(); }
    std::string Out() const { return ReadText(m_Out); }
    std::string Err() const { return ReadText(m_Err); }

private:
    static std::vector<std::string> MergedEnvironment(const Environment& changes)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (changes.find(name) == changes.end())
                env.push_back(entry);
        }
        for (const auto& [name, value] : changes)
            if (value)
                env.push_back(name + "=" + *value);
        return env;
    }

    [[noreturn]] static void Exec(char** args, char** vars, const char* outFile, const char* errFile,
                                  int keepFd)
    {
        const int out = ::open(outFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || nothing < 0)
            ::_exit(127);
        ::dup2(nothing, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                ::close(fd);
        ::execve(args[0], args, vars);
        ::_exit(127);
    }

    static inline int s_Count = 0;
    pid_t m_Pid = -1;
    int m_ExitCode = -1;
    std::filesystem::path m_Out;
    std::filesystem::path m_Err;
};
} // namespace desktop_test
