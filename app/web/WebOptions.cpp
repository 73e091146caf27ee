// WebOptions: the page's words, checked like the headless front-end's.
#include "app/web/WebOptions.h"

#include "app/sim/CommandLine.h"

namespace web
{
// Walks the words after the program name and writes each accepted value straight into `options`. A
// failure therefore leaves the earlier words applied, and main replaces the whole struct in that
// case. A repeated option overwrites its earlier value.
bool ParseWebOptions(int argc, char** argv, WebOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--autoplay")
        {
            options.autoplay = true;
            continue;
        }
        long long n = 0;
        // An option that needs a value but comes last matches no branch below and ends in the
        // error.
        const bool hasValue = i + 1 < argc;
        if (word == "--level" && hasValue && fusebolt_sim::ParseNumber(argv[i + 1], 0, 3, n))
            options.level = static_cast<int>(n);
        else if (word == "--seed" && hasValue &&
                 fusebolt_sim::ParseNumber(argv[i + 1], 0, (1LL << 53), n))
            options.seed = static_cast<std::uint64_t>(n);
        else if (word == "--levels" && hasValue && fusebolt_sim::ParseNumber(argv[i + 1], 1, 100, n))
            options.levels = static_cast<int>(n);
        else
        {
            error = "unknown or bad page option '" + word + (hasValue ? " " + std::string(argv[i + 1]) : "") +
                    "' (level 0-3, seed, levels 1-100, autoplay)";
            return false;
        }
        // Steps over the value just read: with `--level 2 --seed 5`, i goes from 1 to 2 here and
        // the loop takes it to 3.
        ++i;
    }
    return true;
}
} // namespace web
