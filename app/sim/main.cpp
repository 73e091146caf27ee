// fusebolt-sim: plays build index N headless at 60 frames per second of game time, as fast as the machine
// goes, by the autoplayer or from an input script, and reports what happened.
#include "app/session/CommandLine.h"
#include "app/session/Replay.h"
#include "app/session/SimSession.h"

#include "platform/input/InputScript.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDirectory.h"

#include <fmt/core.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace
{
// Turns the command line into one set of options, settles a session configuration from it, plays
// the session and writes out the results. Parsed values land in `Options`, whose `sim` part is
// handed to the session once `main` has completed it. An input file is loaded early, since a
// replay header replaces the level, seed, level count and frame cap and can call for a temporary
// data folder. Recording and trace are saved after the run, then the report is printed, and last a
// replay's ending is compared with the recorded one. A step that fails prints its reason to stderr
// and ends the program there.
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
    // Options write into fields of `o`, so `o` has to outlive the parsing. The defaults named in
    // the help texts are plain words: changing a field's initial value means changing its text
    // too.
    line.Number("--level", "N", "build index to play first (default 0)", o.sim.level, 0, 1000);
    line.Number("--seed", "S", "seed of the game's random source (default 1)", o.sim.seed, 0, INT64_MAX);
    line.Path("--data-dir", "DIR", "where settings and journals go (default: the user's data folder)",
              o.dataDir, "a folder");
    line.Switch("--autoplay", "the autoplayer plays, steering as a finger would (not with --input)",
                o.sim.autoplay);
    line.Path("--input", "FILE",
              "replays an input script, frame by frame; a replay saved on a phone plays its own level, seed, "
              "levels and settings on a data folder of its own",
              o.inputFile, "a file");
    line.Path("--record", "FILE", "writes what was played as an input script, for --input to replay",
              o.recordFile, "a file");
    line.Number("--levels", "K", "plays K levels in a row, each the one the game loads next (default 1)",
                o.sim.levels, 1, 1000);
    line.Number("--frames", "MAX", "caps the frames of each level (default 18000, five minutes of game time)",
                o.sim.maxFrames, 1, 100000000);
    // An empty string accepts the value, any other says what was expected. `o.report` changes only
    // on acceptance, so `main` need only test for "json" and treat the rest as text.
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

// The report goes to stdout and failures to stderr, so JSON output can be piped. Exit codes 1 and
// 2 are returned before any report is printed, whereas 3 follows a complete one.
int main(int argc, char** argv)
{
    Options options;
    fusebolt_sim::CommandLine line(
        "fusebolt-sim",
        "Plays levels headless at 60 frames per second of game time, as fast as the machine goes, by the "
        "autoplayer or from an input script, and prints a report of each: outcome, dynamite, tier, length, "
        "settings and the analytics events sent.",
        "Exit codes: 0 played, 1 a file or folder cannot be used (or a replay of another version), 2 a "
        "mistake on the command line, 3 a replay ended otherwise than it did where it was played.");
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
    // The options are declared one by one, so a clash between two of them is tested here, after
    // all are parsed.
    if (options.sim.autoplay && !options.inputFile.empty())
    {
        fmt::print(stderr, "fusebolt-sim: --autoplay and --input exclude each other\n{}", line.Help());
        return 2;
    }
    // The replay check below reads the version of this same folder, so the content checked is the
    // content played.
    options.sim.contentRoot = options.contentRoot;
    platform::Log::SetDebugEnabled(options.verbose);

    // A replay is read first: it says which data folder the run needs.
    std::optional<fusebolt_sim::ReplayHeader> replay;
    if (!options.inputFile.empty())
    {
        std::vector<std::string> problems;
        auto input = fusebolt_sim::LoadInputFile(options.inputFile, problems);
        // One problem is enough to refuse the file, even if a script came back with it; only the
        // first is shown.
        if (!problems.empty() || !input)
        {
            fmt::print(stderr, "fusebolt-sim: {}\n",
                       problems.empty() ? "cannot read " + options.inputFile : problems[0]);
            return 1;
        }
        // From here `replay` decides the mode: while it is empty, the blocks that test it are
        // skipped and the command line's level, seed and frame cap stand.
        replay = input->header;
        options.sim.input = std::move(input->script);
    }
    std::filesystem::path ownFolder; // a replay's data folder that goes when the run is over
    if (replay)
    {
        const std::string content = fusebolt_sim::ContentVersion(options.contentRoot, error);
        if (content.empty())
        {
            fmt::print(stderr, "fusebolt-sim: {}\n", error);
            return 1;
        }
        // An empty string means the versions match. This comes before the temporary folder is
        // made, so a refused replay leaves none behind.
        if (std::string mismatch = fusebolt_sim::VersionMismatch(*replay, options.inputFile,
                                                                 fusebolt_sim::ProgramVersion(), content);
            !mismatch.empty())
        {
            fmt::print(stderr, "fusebolt-sim: {}\n", mismatch);
            return 1;
        }
        // With --data-dir given, `ownFolder` stays empty and the user's folder is kept after the
        // run.
        if (options.dataDir.empty())
        {
            if (!fusebolt_sim::MakeReplayFolder(ownFolder, error))
            {
                fmt::print(stderr, "fusebolt-sim: {}\n", error);
                return 1;
            }
            options.dataDir = ownFolder.string();
        }
        // These override --level, --seed, --levels and --frames. The cap applies per level while
        // the replay counts the whole session: 5000 frames over three levels gives each level a
        // cap of 5000.
        options.sim.level = replay->level;
        options.sim.seed = replay->seed;
        options.sim.levels = replay->levels;
        // No level of the session outlasts the session.
        options.sim.maxFrames = replay->frames;
        // Needed even without --trace, because the final check reads the last pose hash.
        options.sim.tracePoses = true;
    }
    // Removes the temporary folder on every later return. Being declared before `data` and
    // `session`, it is destroyed after them, so the folder outlives its users. Keep returns out of
    // the stretch between making the folder and this guard.
    struct FolderGoes
    {
        std::filesystem::path folder;
        ~FolderGoes()
        {
            // Taking an error code keeps a failed removal from throwing out of the destructor,
            // which would terminate the program.
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
        }
    } folderGoes{ownFolder};

    // The path can be empty only when no replay is played, as a replay has been given a folder by
    // now.
    auto data = platform::DataDirectory::Create(options.dataDir);
    if (!data.IsReady())
    {
        fmt::print(stderr, "fusebolt-sim: {}\n", data.error);
        return 1;
    }
    options.sim.dataFolder = data.folder;
    if (replay)
    {
        // Has to come before the session starts, which plays on this folder.
        if (!fusebolt_sim::PrepareReplayFolder(*replay, data.folder, error))
        {
            fmt::print(stderr, "fusebolt-sim: {}\n", error);
            return 1;
        }
    }
    options.sim.record = !options.recordFile.empty();
    // The "or" keeps tracing on for a replay when no trace file was asked for.
    options.sim.tracePoses = options.sim.tracePoses || !options.traceFile.empty();
    // Found out now rather than when the run is over and the recording cannot be written.
    std::error_code folderCheck;
    // A path that does not exist yet gives false and passes, so a new file can be recorded; other
    // faults surface when saving.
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

    // Null means there is no recording to save.
    if (const platform::InputScript* recorded = session.Recorded())
    {
        std::string saveError;
        if (!recorded->Save(options.recordFile, saveError))
        {
            fmt::print(stderr, "fusebolt-sim: {}\n", saveError);
            return 1;
        }
    }
    // Saved before the replay check, so a run that ends with 3 still leaves its trace for
    // comparison.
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
    // Frame count and hash must both match: for a replay recorded at 5000 frames, ending at 4990
    // fails, and so does 5000 with another hash. A replay without a recorded pose is not checked.
    if (replay && replay->pose &&
        (session.TotalFrames() != replay->frames || session.Trace().Last() != *replay->pose))
    {
        fmt::print(stderr,
                   "fusebolt-sim: {}: the replay ended otherwise than where it was played: frame {} with "
                   "pose hash {}, recorded as frame {} with pose hash {}\n",
                   options.inputFile, session.TotalFrames(), fusebolt_sim::PoseHex(session.Trace().Last()),
                   replay->frames, fusebolt_sim::PoseHex(*replay->pose));
        return 3;
    }
    return 0;
}
