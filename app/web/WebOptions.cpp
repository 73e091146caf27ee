// WebOptions: the page's words, checked like the headless front-end's.
#include "app/web/WebOptions.h"

#include "app/session/CommandLine.h"
#include "platform/log/Excerpt.h"

#include <algorithm>
#include <optional>

namespace web
{
namespace
{
// On or off for the address's autoplay value; nothing for a value it does not know.
std::optional<bool> AutoplayValue(std::string value)
{
    std::transform(value.begin(), value.end(), value.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (value == "1" || value == "true" || value == "yes")
        return true;
    if (value == "0" || value == "false" || value == "no")
        return false;
    return std::nullopt;
}
} // namespace

bool ParseWebOptions(int argc, char** argv, WebOptions& options, std::string& error,
                     std::vector<std::string>& ignored)
{
    for (int i = 1; i < argc; i += 2) // each option takes the word after it
    {
        const std::string word = argv[i];
        long long n = 0;
        const bool hasValue = i + 1 < argc;
        if (word == "--autoplay")
        {
            const std::optional<bool> on = hasValue ? AutoplayValue(argv[i + 1]) : std::nullopt;
            if (on)
                options.autoplay = *on;
            else
                ignored.push_back(
                    "page option autoplay=" +
                    (hasValue ? platform::Quote(argv[i + 1]) : std::string("(no value)")) +
                    " is ignored: it takes 1, true or yes to watch the autoplayer, or 0, false or no");
        }
        else if (word == "--level" && hasValue && fusebolt_sim::ParseNumber(argv[i + 1], 0, 3, n))
            options.level = static_cast<int>(n);
        else if (word == "--seed" && hasValue && fusebolt_sim::ParseNumber(argv[i + 1], 0, (1LL << 53), n))
            options.seed = static_cast<std::uint64_t>(n);
        else if (word == "--levels" && hasValue && fusebolt_sim::ParseNumber(argv[i + 1], 1, 100, n))
            options.levels = static_cast<int>(n);
        else
        {
            error = "unknown or bad page option '" + word + (hasValue ? " " + std::string(argv[i + 1]) : "") +
                    "' (level 0-3, seed, levels 1-100, autoplay 1/true/yes or 0/false/no)";
            return false;
        }
    }
    return true;
}
} // namespace web
