// DesktopOptions: what the fusebolt command line asks for.
#pragma once

#include <cstdint>
#include <string>

namespace desktop
{
struct DesktopOptions
{
    int level = 0;          // build index to play
    std::uint64_t seed = 1; // the engine's one random source
    std::string dataDir;    // "" = the user's data folder
    std::string contentDir; // "" = the game's own content
    bool autoplay = false;  // watch the autoplayer instead of playing
    std::string input;      // an input script or a replay to watch (the mouse is left out)
    int frames = 0;         // > 0: run this many frames of 1/60 s each, unpaced, then exit
    std::string screenshot; // with frames: write the last frame here as PNG
    bool verbose = false;   // show the game's debug lines too
    bool help = false;      // print the usage and exit
};

// Reads the arguments after the program name; false with the reason in `error` (which names the option).
bool ParseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error);
// The usage line and one line per option with what it means, for --help and after a mistake.
std::string DesktopUsage();
} // namespace desktop
