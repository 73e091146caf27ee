// WebOptions: what the page asks of the game, from its address (?level=N&seed=S&autoplay=1), passed to main
// as command-line words by the shell page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace web
{
struct WebOptions
{
    int level = 0;          // build index to start on
    std::uint64_t seed = 1; // the engine's one random source
    bool autoplay = false;  // the autoplayer plays and the page keeps its report (for tests and demos)
    int levels = 1;         // with autoplay: levels in the report
    std::string dataFolder = "/data"; // IndexedDB behind it (mounted by the shell page)
    std::string contentFolder = "/content";
    std::string fontFile = "/fonts/DejaVuSans.ttf";
};

// Reads --level N, --seed S, --levels K and --autoplay V, where V is 1, true or yes (on) or 0, false or no
// (off), in any letter case. False with one clear line in `error` for a word it cannot use. An --autoplay
// value it does not know is left out with a line in `ignored`, and the other options still count: a player
// who mistypes it still gets the level and seed asked for. --help puts the options and what they mean into
// `ignored` too, line by line (the page shows no terminal).
bool ParseWebOptions(int argc, char** argv, WebOptions& options, std::string& error,
                     std::vector<std::string>& ignored);
} // namespace web
