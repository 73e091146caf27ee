// WebOptions: the page's words, read like the headless front-end's.
#include "app/web/WebOptions.h"

#include "app/session/CommandLine.h"
#include "platform/log/Excerpt.h"

#include <algorithm>

namespace web
{
namespace
{
// What the page takes, for a line that refuses a word.
const char* kTaken = "(level 0-3, seed, levels 1-100, autoplay 1/true/yes or 0/false/no)";

// The reader's mark for --autoplay given with no word after it: no word on a command line holds a NUL.
const std::string kNoValue(1, '\0');

// The words come from the page's address, which may carry anything: they are quoted and cut short.
std::string PageWording(const fusebolt_sim::CommandLineMistake& mistake)
{
    using Kind = fusebolt_sim::CommandLineMistake::Kind;
    if (mistake.kind == Kind::Other)
        return mistake.wanted + " " + kTaken;
    const std::string words =
        mistake.kind == Kind::BadValue ? mistake.option + " " + mistake.value : mistake.option;
    return "unknown or bad page option " + platform::Quote(words) + " " + kTaken;
}
} // namespace

bool ParseWebOptions(int argc, char** argv, WebOptions& options, std::string& error,
                     std::vector<std::string>& ignored)
{
    fusebolt_sim::CommandLine line(
        "fusebolt-web",
        "The game in a phone's browser; the page passes its address's options on as these words.",
        "The address: ?level=N&seed=S&levels=K&autoplay=1.");
    line.SetWording(PageWording);
    line.Number("--level", "N", "build index to start on (default 0)", options.level, 0, 3);
    line.Number("--seed", "S", "seed of the game's random source (default 1)", options.seed, 0, 1LL << 53);
    CLI::Option* autoplay = line.Value(
        "--autoplay", "V",
        "1, true or yes: the autoplayer plays and the page keeps its report; 0, false or no: a player plays "
        "(the default). Another word is left out with a line that says so.",
        [&](const std::string& text)
        {
            if (const std::optional<bool> on = fusebolt_sim::SwitchValue(text))
                options.autoplay = *on;
            else
                ignored.push_back(
                    "page option autoplay=" +
                    (text == kNoValue ? std::string("(no value)") : platform::Quote(text)) +
                    " is ignored: it takes 1, true or yes to watch the autoplayer, or 0, false or no");
            return std::string();
        });
    // Without its word it is left out like a word it does not know, rather than refusing the whole address.
    autoplay->expected(0, 1)->default_str(kNoValue);
    line.Number("--levels", "K", "with autoplay: levels in the report (default 1)", options.levels, 1, 100);

    switch (line.Parse(argc, argv, error))
    {
    case fusebolt_sim::CommandLine::Outcome::Help:
    {
        // The page has no terminal: the help goes where the other notes go, line by line.
        const std::string help = line.Help();
        for (std::size_t at = 0, end; at < help.size(); at = end + 1)
        {
            end = std::min(help.find('\n', at), help.size());
            ignored.push_back(help.substr(at, end - at));
        }
        return true;
    }
    case fusebolt_sim::CommandLine::Outcome::Mistake:
        return false;
    case fusebolt_sim::CommandLine::Outcome::Run:
        break;
    }
    return true;
}
} // namespace web
