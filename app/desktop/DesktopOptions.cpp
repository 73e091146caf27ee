// DesktopOptions: reading the command line.
#include "app/desktop/DesktopOptions.h"

#include "app/session/CommandLine.h"

#include <climits>

namespace desktop
{
namespace
{
// Turns the command line into a DesktopOptions. Declare ties each option to its field, and both
// the parser and the help text are built from it, so an option added there reaches both.
// ParseDesktopOptions then checks the combinations that a single option's declaration cannot
// express.
const char* kProgram = "fusebolt";
const char* kAbout = "Plays the game in a portrait window, the mouse standing in for a finger.";
// The exit codes are plain numbers in the code, such as the 4 returned by DesktopApp::RunInput, so
// this text has to change along with them.
const char* kFooter =
    "Keys: Esc quits (and stops a replay), F12 writes a screenshot into the data folder.\n"
    "Exit codes: 0 played, 1 a file, folder or the window failed (or a replay of another version), 2 a "
    "mistake on the command line, 3 no display to open a window on, 4 a replay ended otherwise than it did "
    "where it was played.";

// The options, each with what it means (--help prints them).
void Declare(fusebolt_sim::CommandLine& line, DesktopOptions& o)
{
    // The defaults quoted in the help texts come from the initialisers in DesktopOptions; change
    // both together.
    line.Number("--level", "N", "build index to play (default 0)", o.level, 0, 1000);
    // The field is an unsigned 64-bit number, but the limit here is the largest signed one.
    line.Number("--seed", "S", "seed of the game's random source (default 1)", o.seed, 0, LLONG_MAX);
    line.Path("--data-dir", "DIR",
              "where settings, journals and screenshots go (default: the user's data folder)", o.dataDir,
              "a folder");
    line.Path("--content", "DIR", "play another content folder (default: the game's own)", o.contentDir,
              "a folder");
    line.Switch("--autoplay", "watch the autoplayer play (the mouse is left out)", o.autoplay);
    line.Path(
        "--input", "FILE",
        "watch an input script or a replay saved on a phone play, at the game's pace (the mouse is left "
        "out); a replay plays its own level, seed and settings on a data folder of its own",
        o.input, "a file");
    line.Switch("--verbose", "show the game's debug lines as well as its errors", o.verbose);
    // The minimum of 1 leaves 0 to mean that the option was not given, which the --screenshot
    // check and DesktopApp::Run rely on.
    line.Number("--frames", "N", "run N frames of 1/60 s as fast as possible, then exit", o.frames, 1,
                100000000);
    line.Path("--screenshot", "FILE", "with --frames: write the last frame as a PNG file", o.screenshot,
              "a file");
}
} // namespace

std::string DesktopUsage()
{
    fusebolt_sim::CommandLine line(kProgram, kAbout, kFooter);
    // Declare needs fields to bind to, though only the descriptions are wanted here.
    DesktopOptions unused;
    Declare(line, unused);
    return line.Help();
}

bool ParseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error)
{
    fusebolt_sim::CommandLine line(kProgram, kAbout, kFooter);
    Declare(line, options);
    switch (line.Parse(argc, argv, error))
    {
    case fusebolt_sim::CommandLine::Outcome::Help:
        // Returns true without the checks below, so a caller has to look at help before it starts
        // the game.
        options.help = true;
        return true;
    case fusebolt_sim::CommandLine::Outcome::Mistake:
        return false;
    case fusebolt_sim::CommandLine::Outcome::Run:
        break;
    }
    // Both would feed the same game input. On this failure and the next, options already holds
    // what was parsed.
    if (options.autoplay && !options.input.empty())
    {
        error = "--autoplay and --input exclude each other";
        return false;
    }
    // Run reads the path only in its --frames loop, so without this check the option would be
    // silently ignored.
    if (!options.screenshot.empty() && options.frames == 0)
    {
        error = "--screenshot needs --frames N: it writes the last of N frames";
        return false;
    }
    return true;
}
} // namespace desktop
