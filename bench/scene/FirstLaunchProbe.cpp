// bench_first_launch_probe CONTENT DATA: what a player's first launch does before its first frame, alone in
// a process of its own: the engine layer made, the content opened, level 0 built and woken, one frame run.
// It leaves without tearing anything down, so the process's CPU time is the launch and nothing after it.
#include "game/GameTypes.h"

#include "platform/analytics/RecordingAnalyticsClientA.h"
#include "platform/analytics/RecordingAttributionClientB.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: bench_first_launch_probe CONTENT_DIR DATA_DIR\n", stderr);
        return 2;
    }
    platform::Log::SetDebugEnabled(false);
    Tandrel::RegisterGameTypes();
    platform::RecordingAnalyticsClientA clientA;
    platform::RecordingAttributionClientB clientB;
    platform::RuntimeConfig config;
    config.contentRoot = argv[1];
    config.dataFolder = argv[2];
    config.clientA = &clientA;
    config.clientB = &clientB;
    auto* runtime = new platform::Runtime(config);
    std::vector<std::string> problems;
    if (!runtime->LoadBuildList(problems) || !runtime->LoadScene(0))
    {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    runtime->Tick();
    std::fflush(nullptr);
    std::_Exit(0);
}
