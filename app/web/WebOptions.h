// WebOptions: what the page asks of the game, from its address (?level=N&seed=S&autoplay=1), passed to main
// as command-line words by the shell page.
#pragma once

#include <cstdint>
#include <string>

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

// Reads --level N, --seed S, --autoplay, --levels K; false with one clear line in `error`.
bool ParseWebOptions(int argc, char** argv, WebOptions& options, std::string& error);
} // namespace web
