// fusebolt: the game in a desktop window (SDL2, OpenGL ES 3), the mouse standing in for a finger.
#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopOptions.h"

#include "platform/log/Log.h"

#include <fmt/core.h>

#include <string>

namespace
{
// Exit codes: tools/play.sh falls back to the headless front-end on kNoDisplay.
constexpr int kOk = 0;
// Covers both a start that fails for a reason other than the display and a level that cannot be
// loaded; stderr tells the two apart.
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoDisplay = 3;
} // namespace

int main(int argc, char** argv)
{
    desktop::DesktopOptions options;
    std::string error;
    // Parsing comes before the app is constructed, so a mistyped option ends here with code 2, its
    // reason and the usage text on stderr.
    if (!desktop::ParseDesktopOptions(argc, argv, options, error))
    {
        fmt::print(stderr, "fusebolt: {}\n{}", error, desktop::DesktopUsage());
        return kUsage;
    }
    // Help that was asked for is a success: it goes to stdout with code 0.
    if (options.help)
    {
        fmt::print("{}", desktop::DesktopUsage());
        return kOk;
    }
    // The game's debug lines come many a frame: only on request.
    platform::Log::SetDebugEnabled(options.verbose);

    desktop::DesktopApp app(options);
    // A missing display keeps its own exit code, because a script can act on that one but not on a
    // general failure.
    switch (app.Start(error))
    {
    case desktop::DesktopApp::StartResult::Started:
        break;
    case desktop::DesktopApp::StartResult::NoDisplay:
        fmt::print(
            stderr,
            "fusebolt: no display to open a window on ({}).\n"
            "fusebolt: the headless front-end plays without one: fusebolt-sim (tools/play.sh falls back to "
            "it by itself).\n",
            error);
        return kNoDisplay;
    case desktop::DesktopApp::StartResult::Failed:
        fmt::print(stderr, "fusebolt: {}\n", error);
        return kFailed;
    }
    // A replay's own level and seed replace those in the local options, so the messages below name
    // what is really played. Its length counts 60 frames to the second: 1800 frames print as 30.0
    // s.
    if (const auto& replay = app.Replay())
    {
        options.level = replay->level;
        options.seed = replay->seed;
        fmt::print("fusebolt: replaying {} ({} level(s), {:.1f} s; Esc stops it)\n", options.input,
                   replay->levels, static_cast<double>(replay->frames) / 60.0);
    }
    if (!app.LoadLevel(error))
    {
        fmt::print(stderr, "fusebolt: level {} cannot be played: {}\n", options.level, error);
        return kFailed;
    }
    fmt::print("fusebolt: level {}, seed {}, {}{} ({}); data folder {}\n", options.level, options.seed,
               app.IsAutoplaying() ? "the autoplayer plays, " : "", app.Drawer().ContextDescription(),
               app.Window().VideoDriver(), app.DataFolder().string());
    // What the run returns becomes the program's exit code.
    return app.Run();
}
