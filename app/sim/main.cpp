// fusebolt-sim: plays build index N headless at 60 frames per second of game time, as fast as the machine
// goes, by the autoplayer or from an input script, and reports what happened.
#include "app/session/CommandLine.h"
#include "app/session/SimSession.h"

#include "platform/input/InputScript.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDirectory.h"

#include <fmt/core.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
struct Options
{
    fusebolt_sim::SimConfig sim;
    std::string dataDir;
    std::string inputFile;
    std::string recordFile;
    std::string traceFile;
    std::string contentRoot = FUSEBOLT_CONTENT_DIR;
    std::string report = "text";
    bool verbose = false;
};

// The options, each with what it means (--help prints them).
void Declare(fusebolt_sim::CommandLine& line, Options& o)
{
    line.Number("--level", "N", "build index to play first (default 0)", o.sim.level, 0, 1000);
    line.Number("--seed", "S", "seed of the game's random source (default 1)", o.sim.seed, 0, INT64_MAX);
    line.Path("--data-dir", "DIR", "where settings and journals go (default: the user's data folder)",
              o.dataDir, "a folder");
    line.Switch("--autoplay", "the autoplayer plays, steering as a finger would (not with --input)",
                o.sim.autoplay);
    line.Path("--input", "FILE", "replays an input script, frame by frame", o.inputFile, "a file");
    line.Path("--record", "FILE", "writes what was played as an input script, for --input to replay",
              o.recordFile, "a file");
    line.Number("--levels", "K", "plays K levels in a row, each the one the game loads next (default 1)",
                o.sim.levels, 1, 1000);
    line.Number("--frames", "MAX", "caps the frames of each level (default 18000, five minutes of game time)",
                o.sim.maxFrames, 1, 100000000);
    line.Value("--report", "text|json", "how the report is printed (default text)",
               [&o](const std::string& text)
               {
                   if (text != "text" && text != "json")
                       return std::string("text or json");
                   o.report = text;
                   return std::string();
               });
    line.Path("--content", "DIR", "plays another content folder (default: the game's own)", o.contentRoot,
              "a folder");
    line.Switch("--verbose", "shows the game's debug lines as well as its errors", o.verbose);
    line.Path("--trace", "FILE", "writes a hash of every object's pose for each frame (to compare builds)",
              o.traceFile, "a file");
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    fusebolt_sim::CommandLine line(
        "fusebolt-sim",
        "Plays levels headless at 60 frames per second of game time, as fast as the machine goes, by the "
        "autoplayer or from an input script, and prints a report of each: outcome, dynamite, tier, length, "
        "settings and the analytics events sent.",
        "Exit codes: 0 played, 1 a file or folder cannot be used, 2 a mistake on the command line.");
    Declare(line, options);
    std::string error;
    switch (line.Parse(argc, argv, error))
    {
    case fusebolt_sim::CommandLine::Outcome::Help:
        fmt::print("{}", line.Help());
        return 0;
    case fusebolt_sim::CommandLine::Outcome::Mistake:
        fmt::print(stderr, "fusebolt-sim: {}\n{}", error, line.Help());
        return 2;
    case fusebolt_sim::CommandLine::Outcome::Run:
        break;
    }
    if (options.sim.autoplay && !options.inputFile.empty())
    {
        fmt::print(stderr, "fusebolt-sim: --autoplay and --input exclude each other\n{}", line.Help());
        return 2;
    }
    options.sim.contentRoot = options.contentRoot;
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
    if (options.report == "json")
        fmt::print("{}\n", session.ReportJson().dump(2));
    else
        fmt::print("{}", session.ReportText());
    return 0;
}
