// fusebolt-sim: plays a build index headless at 60 frames per second of game time and reports what happened.
#include "game/flow/FlowTypes.h"
#include "game/flow/Game.h"

#include "platform/analytics/JournalAnalyticsClientA.h"
#include "platform/analytics/JournalAttributionClientB.h"
#include "platform/log/Log.h"
#include "platform/loop/Engine.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/Scenes.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Settings.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct Options
{
    int level = 0;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir = FUSEBOLT_CONTENT_DIR;
    int frames = 600;
    bool json = false;
};

void Usage()
{
    fmt::print(stderr, "usage: fusebolt-sim [--level N] [--seed S] [--data-dir DIR] [--content DIR] [--frames MAX] "
                       "[--report text|json]\n");
}

bool ParseInt(const char* text, long long min, long long max, long long& out)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long long n = 0;
        if (arg == "--level" && value(v) && ParseInt(v, 0, 1000, n))
            o.level = static_cast<int>(n);
        else if (arg == "--seed" && value(v) && ParseInt(v, 0, INT64_MAX, n))
            o.seed = static_cast<std::uint64_t>(n);
        else if (arg == "--frames" && value(v) && ParseInt(v, 1, 100000000, n))
            o.frames = static_cast<int>(n);
        else if (arg == "--data-dir" && value(v))
            o.dataDir = v;
        else if (arg == "--content" && value(v))
            o.contentDir = v;
        else if (arg == "--report" && value(v) && (std::strcmp(v, "text") == 0 || std::strcmp(v, "json") == 0))
            o.json = std::strcmp(v, "json") == 0;
        else
        {
            fmt::print(stderr, "fusebolt-sim: bad or incomplete option \"{}\"\n", arg);
            return false;
        }
    }
    return true;
}

const char* StateName(Tandrel::Template00::GameState s)
{
    switch (s)
    {
    case Tandrel::Template00::GameState::None: return "None";
    case Tandrel::Template00::GameState::Intro: return "Intro";
    case Tandrel::Template00::GameState::MainMenu: return "MainMenu";
    case Tandrel::Template00::GameState::Game: return "Game";
    }
    return "?";
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
    {
        Usage();
        return 2;
    }
    auto data = platform::DataDirectory::Create(options.dataDir);
    if (!data.IsReady())
    {
        fmt::print(stderr, "fusebolt-sim: {}\n", data.error);
        return 1;
    }

    Tandrel::Template00::RegisterFlowTypes();
    platform::Engine engine(platform::EngineConfig{options.seed});
    platform::World& world = engine.GetWorld();
    platform::Settings settings(data.folder / "settings.json");
    platform::JournalAnalyticsClientA clientA(data.folder);
    platform::JournalAttributionClientB clientB(data.folder);
    world.SetService<platform::Settings>(&settings);
    world.SetService<platform::AnalyticsClientA>(&clientA);
    world.SetService<platform::AttributionClientB>(&clientB);
    platform::ContentLibrary content(world, options.contentDir);
    platform::Scenes scenes(engine, content);
    engine.AddSystem(scenes);

    std::vector<std::string> problems;
    if (!scenes.LoadBuildList(problems) || !scenes.LoadSceneNow(options.level))
    {
        for (const auto& p : problems)
            fmt::print(stderr, "fusebolt-sim: {}\n", p);
        for (const auto& p : scenes.LastProblems())
            fmt::print(stderr, "fusebolt-sim: {}\n", p);
        return 1;
    }

    struct Change
    {
        long long frame;
        double time;
        std::string state;
    };
    std::vector<Change> changes;
    std::string last = "None";
    for (int frame = 1; frame <= options.frames; ++frame)
    {
        engine.Tick(1.0f / 60.0f);
        auto* game = Tandrel::Template00::Game::Instance();
        std::string now = game ? StateName(game->State()) : "none";
        if (now != last)
            changes.push_back({frame, engine.GetTime().GameTime(), now});
        last = now;
    }

    if (options.json)
    {
        nlohmann::ordered_json report;
        report["level"] = options.level;
        report["seed"] = options.seed;
        report["frames"] = options.frames;
        report["scene"] = scenes.ActiveBuildIndex();
        report["game_states"] = nlohmann::ordered_json::array();
        for (const auto& c : changes)
            report["game_states"].push_back({{"frame", c.frame}, {"time", c.time}, {"state", c.state}});
        fmt::print("{}\n", report.dump(2));
    }
    else
    {
        fmt::print("fusebolt-sim: build index {}, seed {}, {} frames ({:.2f} s of game time)\n", options.level,
                   options.seed, options.frames, engine.GetTime().GameTime());
        for (const auto& c : changes)
            fmt::print("  frame {:>5} ({:6.3f} s): game state {}\n", c.frame, c.time, c.state);
        fmt::print("  data folder: {}\n", data.folder.string());
    }
    return 0;
}
