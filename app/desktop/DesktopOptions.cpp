// DesktopOptions: reading the command line.
#include "app/desktop/DesktopOptions.h"

#include "app/sim/WholeNumber.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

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
           "Keys: Esc quits, F12 writes a screenshot into the data folder.\n";
}

bool ParseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const char* value = nullptr;
        auto takeValue = [&]
        {
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        long long n = 0;
        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--autoplay")
            options.autoplay = true;
        else if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--level" && takeValue() && fusebolt_sim::ParseWholeNumber(value, 0, 1000, n))
            options.level = static_cast<int>(n);
        else if (arg == "--seed" && takeValue() && fusebolt_sim::ParseWholeNumber(value, 0, LLONG_MAX, n))
            options.seed = static_cast<std::uint64_t>(n);
        else if (arg == "--frames" && takeValue() && fusebolt_sim::ParseWholeNumber(value, 1, 100000000, n))
            options.frames = static_cast<int>(n);
        else if (arg == "--data-dir" && takeValue() && *value)
            options.dataDir = value;
        else if (arg == "--content" && takeValue() && *value)
            options.contentDir = value;
        else if (arg == "--screenshot" && takeValue() && *value)
            options.screenshot = value;
        else
        {
            error = value ? "bad value \"" + std::string(value) + "\" for " + arg
                          : "unknown or incomplete option \"" + arg + "\"";
            return false;
        }
    }
    if (!options.screenshot.empty() && options.frames == 0)
    {
        error = "--screenshot needs --frames N: it writes the last of N frames";
        return false;
    }
    return true;
}
} // namespace desktop
