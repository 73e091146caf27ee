// What one frame of a running player costs: a track of 200 level objects (pick-ups, ramps and scenery
// triggers), the player's state machine, steering under a dragging finger, its contacts and the inventory's,
// with the whole engine frame (input, physics, animation, cameras) around them.
#include "game/dynamite/DynomiteColectorController.h"
#include "game/player/PlayerTypes.h"

#include "platform/analytics/RecordingAnalyticsClientA.h"
#include "platform/analytics/RecordingAttributionClientB.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/SceneFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;

namespace
{
constexpr int kLevelObjects = 200;
constexpr float kSpacing = 1.5f; // units between level objects along the track
constexpr float kTrackEnd = kLevelObjects * kSpacing + 5.0f;
constexpr float kFrame = 1.0f / 60.0f;

// A level object of the kind chosen by its index: a pick-up, a ramp, or scenery with a trigger.
Json LevelObject(int i)
{
    static const char* const kTags[] = {"Dynomite", "Ramp", "Untagged", "Untagged", "DynomiteStac"};
    float x = 3.0f + kSpacing * static_cast<float>(i);
    float z = static_cast<float>(i % 3 - 1) * 1.5f;
    Json size = i % 5 == 1 ? Json::array({1.0, 1.0, 5.0}) : Json::array({0.6, 1.0, 0.6});
    return {{"id", "object" + std::to_string(i)},
            {"name", "Object" + std::to_string(i)},
            {"tag", kTags[i % 5]},
            {"position", {x, 0.5, z}},
            {"components", {{{"type", "BoxVolume"}, {"isTrigger", true}, {"size", size}}}}};
}

struct RunFixture
{
    std::filesystem::path data;
    RecordingAnalyticsClientA clientA;
    RecordingAttributionClientB clientB;
    std::unique_ptr<Runtime> runtime;
    SceneObject* player = nullptr;
    std::vector<SceneObject*> objects;
    int frame = 0;

    RunFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fusebolt-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            data = pattern;
        RuntimeConfig config;
        config.contentRoot = std::filesystem::path(FUSEBOLT_BENCH_DATA_DIR) / "content";
        config.dataFolder = data;
        config.clientA = &clientA;
        config.clientB = &clientB;
        runtime = std::make_unique<Runtime>(config);
        Tandrel::Runner::RegisterPlayerTypes();
        // The steering lines would measure the terminal, not the game.
        Log::SetDebugEnabled(false);
        Build();
        player = runtime->GetWorld().FindByName("Player");
        for (int i = 0; i < kLevelObjects; ++i)
            objects.push_back(runtime->GetWorld().FindByName("Object" + std::to_string(i)));
        runtime->Tick(kFrame);
        player->GetComponent<Tandrel::Fusebolt::DynomiteColectorController>()->PickUpDynomite(1000, true);
        runtime->input.Queue({PointerEvent::Kind::Down, 0, {270, 480}});
    }
    ~RunFixture()
    {
        runtime.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        Log::SetDebugEnabled(true);
    }

    void Build()
    {
        std::vector<std::string> problems;
        std::string file = "scenes/Run.json";
        Json document = ParseJsonFile(runtime->content.Root() / file, problems);
        for (int i = 0; i < kLevelObjects; ++i)
            document["objects"].push_back(LevelObject(i));
        LoadResult result =
            ReadObjects(runtime->GetWorld(), document, file, BuildAs::Scene, runtime->content.Sources());
        for (const auto& p : result.problems)
            std::fprintf(stderr, "%s\n", p.c_str());
        runtime->GetWorld().FinishBuild(result.roots);
    }

    // One frame: the finger sweeps left and right; at the end of the track the player starts a new lap
    // with every pick-up back in place.
    void Frame()
    {
        float x = 270.0f + 120.0f * static_cast<float>((frame / 20) % 2 == 0 ? frame % 20 : 20 - frame % 20);
        runtime->input.Queue({PointerEvent::Kind::Move, 0, {x, 480}});
        runtime->Tick(kFrame);
        ++frame;
        if (player->GetTransform().Position().x < kTrackEnd)
            return;
        player->GetTransform().SetPosition({0, 0, 0});
        for (SceneObject* o : objects)
            o->SetActive(true);
    }
};

void BM_RunningPlayerFrame(benchmark::State& state)
{
    RunFixture run;
    for (auto _ : state)
        run.Frame();
    state.counters["laps"] = static_cast<double>(run.frame) * kFrame * 6.0 / kTrackEnd;
}
BENCHMARK(BM_RunningPlayerFrame)->Unit(benchmark::kMicrosecond);
} // namespace
