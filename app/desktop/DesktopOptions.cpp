// DesktopOptions: reading the command line.
#include "app/desktop/DesktopOptions.h"

#include "app/session/CommandLine.h"

#include "platform/log/Excerpt.h"

#include <climits>

namespace desktop
{
std::string DesktopUsage()
{
    return "usage: fusebolt [--level N] [--seed S] [--data-dir DIR] [--content DIR] [--autoplay] "
           "[--verbose]\n"
           "                [--frames N [--screenshot FILE.png]]\n"
           "  --level N          build index to play (default 0)\n"
           "  --seed S           seed of the game's random source (default 1)\n"
           "  --data-dir DIR     where settings, journals and screenshots go (default: the user's data "
           "folder)\n"
           "  --content DIR      play another content folder (default: the game's own)\n"
           "  --autoplay         watch the autoplayer play (the mouse is left out)\n"
           "  --verbose          show the game's debug lines as well as its errors\n"
           "  --frames N         run N frames of 1/60 s as fast as possible, then exit\n"
           "  --screenshot FILE  with --frames: write the last frame as a PNG file\n"
           "Keys: Esc quits, F12 writes a screenshot into the data folder.\n"
           "Exit codes: 0 played, 1 a file, folder or the window failed, 2 a mistake on the command line,\n"
           "3 no display to open a window on.\n";
}

bool ParseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            continue;
        }
        if (arg == "--autoplay")
        {
            options.autoplay = true;
            continue;
        }
        if (arg == "--verbose")
        {
            options.verbose = true;
            continue;
        }
        const bool takesValue = arg == "--level" || arg == "--seed" || arg == "--frames" ||
                                arg == "--data-dir" || arg == "--content" || arg == "--screenshot";
        if (!takesValue)
        {
            error = "unknown option " + platform::Quote(arg);
            return false;
        }
        if (i + 1 >= argc)
        {
            error = arg + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        long long n = 0;
        std::string wanted;
        if (arg == "--level" && !fusebolt_sim::ParseNumber(value, 0, 1000, n))
            wanted = "a whole number from 0 to 1000";
        else if (arg == "--seed" && !fusebolt_sim::ParseNumber(value, 0, LLONG_MAX, n))
            wanted = "a whole number from 0 to " + std::to_string(LLONG_MAX);
        else if (arg == "--frames" && !fusebolt_sim::ParseNumber(value, 1, 100000000, n))
            wanted = "a whole number from 1 to 100000000";
        // An empty path would quietly mean "the default": always a mistake.
        else if (*value == '\0')
            wanted = arg == "--screenshot" ? "a file" : "a folder";
        if (!wanted.empty())
        {
            error = "bad value " + platform::Quote(value) + " for " + arg + ": " + wanted;
            return false;
        }

        if (arg == "--level")
            options.level = static_cast<int>(n);
        else if (arg == "--seed")
            options.seed = static_cast<std::uint64_t>(n);
        else if (arg == "--frames")
            options.frames = static_cast<int>(n);
        else if (arg == "--data-dir")
            options.dataDir = value;
        else if (arg == "--content")
            options.contentDir = value;
        else
            options.screenshot = value;
    }
    if (!options.screenshot.empty() && options.frames == 0)
    {
        error = "--screenshot needs --frames N: it writes the last of N frames";
        return false;
    }
    return true;
}
} // namespace desktop
