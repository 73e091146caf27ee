// fusebolt-sim: plays build index N headless at 60 frames per second of game time, as fast as the machine
// goes, by the autoplayer or from an input script, and reports what happened.
#include "app/session/CommandLine.h"
#include "app/session/SimSession.h"

#include "platform/input/InputScript.h"
#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDirectory.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
using fusebolt_sim::BadValue;
using fusebolt_sim::ParseNumber;

const char* kUsage =
    "usage: fusebolt-sim [--level N] [--seed S] [--data-dir DIR] [--autoplay | --input FILE] [--record "
    "FILE]\n"
    "                    [--levels K] [--frames MAX] [--report text|json] [--content DIR] [--verbose]\n"
    "                    [--trace FILE] [--help]\n"
    "  --frames MAX caps the frames of each level (default 18000, five minutes of game time).\n"
    "  --trace FILE writes a hash of every object's pose for each frame (to compare builds).\n"
    "  --help       prints this and exits.\n"
    "Exit codes: 0 played, 1 a file or folder cannot be used, 2 a mistake on the command line.\n";

struct Options
{
    fusebolt_sim::SimConfig sim;
    std::string dataDir;
    std::string inputFile;
    std::string recordFile;
    std::string traceFile;
    bool json = false;
    bool verbose = false;
    bool help = false;
};

// One clear line on failure, naming the option and, where one was given, its value.
bool Parse(int argc, char** argv, Options& o, std::string& error)
{
    o.sim.contentRoot = FUSEBOLT_CONTENT_DIR;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--autoplay")
        {
            o.sim.autoplay = true;
            continue;
        }
        if (arg == "--verbose")
        {
            o.verbose = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
        {
            o.help = true;
            continue;
        }
        const bool takesValue = arg == "--level" || arg == "--seed" || arg == "--levels" ||
                                arg == "--frames" || arg == "--data-dir" || arg == "--content" ||
                                arg == "--input" || arg == "--record" || arg == "--report" ||
                                arg == "--trace";
        if (!takesValue)
            return error = "unknown option " + platform::Quote(arg), false;
        if (i + 1 >= argc)
            return error = arg + " needs a value", false;
        const std::string v = argv[++i];

        if (arg == "--level" || arg == "--seed" || arg == "--levels" || arg == "--frames")
        {
            const long long max = arg == "--seed" ? INT64_MAX : (arg == "--frames" ? 100000000LL : 1000LL);
            const long long min = arg == "--level" || arg == "--seed" ? 0 : 1;
            long long n = 0;
            if (!ParseNumber(v, min, max, n))
                return error = BadValue(arg, v, fmt::format("a whole number from {} to {}", min, max)), false;
            if (arg == "--level")
                o.sim.level = static_cast<int>(n);
            else if (arg == "--seed")
                o.sim.seed = static_cast<std::uint64_t>(n);
            else if (arg == "--levels")
                o.sim.levels = static_cast<int>(n);
            else
                o.sim.maxFrames = n;
        }
        else if (arg == "--report")
        {
            if (v != "text" && v != "json")
                return error = BadValue(arg, v, "text or json"), false;
            o.json = v == "json";
        }
        // An empty path would quietly mean "the default" (or the working folder): always a mistake.
        else if (v.empty())
            return error =
                       BadValue(arg, v, arg == "--data-dir" || arg == "--content" ? "a folder" : "a file"),
                   false;
        else if (arg == "--data-dir")
            o.dataDir = v;
        else if (arg == "--content")
            o.sim.contentRoot = v;
        else if (arg == "--input")
            o.inputFile = v;
        else if (arg == "--trace")
            o.traceFile = v;
        else
            o.recordFile = v;
    }
    if (o.sim.autoplay && !o.inputFile.empty())
        return error = "--autoplay and --input exclude each other", false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!Parse(argc, argv, options, error))
    {
        fmt::print(stderr, "fusebolt-sim: {}\n{}", error, kUsage);
        return 2;
    }
    if (options.help)
    {
        fmt::print("{}", kUsage);
        return 0;
    }
    platform::Log::SetDebugEnabled(options.verbose);

    auto data = platform::DataDirectory::Create(options.dataDir);
    if (!data.IsReady())
    {
        fmt::print(stderr, "fusebolt-sim: {}\n", data.error);
        return 1;
    }
    options.sim.dataFolder = data.folder;
    if (!options.inputFile.empty())
    {
        std::vector<std::string> problems;
        auto script = platform::InputScript::Load(options.inputFile, problems);
        if (!problems.empty() || !script)
        {
            fmt::print(stderr, "fusebolt-sim: {}\n",
                       problems.empty() ? "cannot read " + options.inputFile : problems[0]);
            return 1;
        }
        options.sim.input = std::move(*script);
    }
    options.sim.record = !options.recordFile.empty();
    options.sim.tracePoses = !options.traceFile.empty();
    // Found out now rather than when the run is over and the recording cannot be written.
    std::error_code folderCheck;
    if (options.sim.record && std::filesystem::is_directory(options.recordFile, folderCheck))
    {
        fmt::print(stderr, "fusebolt-sim: {}: is a directory, not a file to record into\n",
                   options.recordFile);
        return 1;
    }

    fusebolt_sim::SimSession session(options.sim);
    std::vector<std::string> problems;
    if (!session.Start(problems))
    {
        fmt::print(stderr, "fusebolt-sim: {}\n",
                   problems.empty() ? "the content cannot be played" : problems[0]);
        return 1;
    }
    session.Run();

    if (const platform::InputScript* recorded = session.Recorded())
    {
        std::string saveError;
        if (!recorded->Save(options.recordFile, saveError))
        {
            fmt::print(stderr, "fusebolt-sim: {}\n", saveError);
            return 1;
        }
    }
    if (!options.traceFile.empty())
    {
        std::string traceError;
        if (!session.Trace().Save(options.traceFile, traceError))
        {
            fmt::print(stderr, "fusebolt-sim: {}\n", traceError);
            return 1;
        }
    }
    if (options.json)
        fmt::print("{}\n", session.ReportJson().dump(2));
    else
        fmt::print("{}", session.ReportText());
    return 0;
}
