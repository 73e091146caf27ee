// What the sweep's tests share: running a command line and reading what it wrote, and finding the
// processes a sweep left.
#pragma once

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

namespace sweep_tests
{
using fusebolt_sim::SweepJob;
using fusebolt_test::ReadFile;
using fusebolt_test::ReadLines;
using fusebolt_test::TempFolder;
using fusebolt_test::WriteFile;
using nlohmann::json;

struct Ran
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a command line with its output and errors caught in files of `folder`.
inline Ran RunCommand(const std::string& command, const std::filesystem::path& folder)
{
    const auto out = folder / "stdout.txt", err = folder / "stderr.txt";
    int raw = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
    Ran ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = ReadFile(out);
    ran.err = ReadFile(err);
    return ran;
}

inline std::vector<json> ReadRuns(const std::filesystem::path& file)
{
    std::vector<json> runs;
    for (const std::string& line : ReadLines(file))
        runs.push_back(json::parse(line));
    return runs;
}

inline std::string Sweep(const std::string& options)
{
    return std::string(FUSEBOLT_SWEEP_PROGRAM) + " --content " + FUSEBOLT_CONTENT_DIR + " " + options;
}

// The processes whose command line holds `text`: the workers are told their scratch folder, inside the one
// the sweep is given, on theirs.
inline std::vector<pid_t> ProcessesNaming(const std::string& text)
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
} // namespace sweep_tests
