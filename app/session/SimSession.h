// SimSession: plays levels at 60 frames per second of game time and keeps what a report needs: outcome,
// dynamite, tier, level length, frames, settings and analytics events. The finger is the autoplayer's, a
// replayed script's, or, live, a person's that the front-end passes on (Touch) on its own screen.
#pragma once

#include "app/session/PlayerModel.h"
#include "app/session/PoseTrace.h"
#include "app/session/RunWatch.h"
#include "app/session/SceneLook.h"
#include "app/session/TeeClients.h"

#include "platform/analytics/JournalAnalyticsClientA.h"
#include "platform/analytics/JournalAttributionClientB.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/input/PointerEvent.h"
#include "platform/runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fusebolt_sim
{
class Autoplayer;

struct SimConfig
{
    int level = 0;
    std::uint64_t seed = 1;
    std::filesystem::path dataFolder;
    std::filesystem::path contentRoot;
    bool autoplay = false;
    PlayerModel model = NamedPlayerModels().front(); // how well the autoplayer plays
    std::optional<platform::InputScript> input;      // replayed frame-exact
    bool record = false;
    int levels = 1;
    long long maxFrames = 60 * 60 * 5; // per level; a live session has no limit
    // A person plays: the front-end passes on their finger (Touch) and its screen (SetScreen). Not with the
    // autoplayer or a script.
    bool live = false;
    // Above 0: "CurenetLevel" is set to this before the first level loads, as a player who won the levels
    // before it has it (a fresh install starts at 1).
    int levelCounter = 0;
    bool watch = false;      // keep a RunRecord of each level (hits, gates, dynamite by distance)
    bool tracePoses = false; // keep a hash of every object's pose for each frame (Trace())
    // Told of every write to the data folder's stores (the page syncs its storage); must outlive the session.
    const platform::StoreWrites* storeWrites = nullptr;
    // The clips are read through this cache when given (the runs of one sweep worker share one).
    platform::ClipCache* clips = nullptr;
};

struct LevelResult
{
    int buildIndex = 0;
    std::string outcome; // "win", "lose" or "timeout"
    int dynamite = 0;
    int tier = 0; // 1 to 5 once the finale chose one, 0 before
    float levelLength = 0.0f;
    long long frames = 0;
    std::map<std::string, int> settings;
    std::vector<SentEvent> events;
    RunRecord record; // filled when the session watches its runs
};

class SimSession
{
public:
    explicit SimSession(const SimConfig& config);
    ~SimSession();

    // Loads the first level; false (with the problems) when the content cannot be played.
    bool Start(std::vector<std::string>& problems);
    // Plays the configured number of levels in a row.
    void Run();

    const std::vector<LevelResult>& Results() const { return m_Results; }
    int ActiveBuildIndex() const { return m_Runtime->scenes.ActiveBuildIndex(); }
    const platform::InputScript* Recorded() const { return m_Recorder ? &m_Recorder->Script() : nullptr; }
    double GameSeconds() { return m_Runtime->engine.GetTime().GameTime(); }
    long long TotalFrames() const { return m_TotalFrames; }

    platform::Runtime& GetRuntime() { return *m_Runtime; }
    bool Live() const { return m_Config.live && !m_Autoplayer && !m_Player; }
    // A person's finger, for the next step; ignored unless the session is live.
    void Touch(const platform::PointerEvent& event);
    // The front-end's screen in pixels and its safe area; ignored unless the session is live, so the
    // autoplayer's runs keep the headless screen and their reports match the headless front-end's.
    void SetScreen(platform::Vector2Int size, const platform::Rect& safeArea);
    const SceneLook& Look() const { return m_Look; }
    // Plays one level (the one now loaded) and returns how it went; Run calls this for each level.
    LevelResult PlayLevel();
    // The same frame by frame, for a front-end that draws and waits between frames: BeginLevel, then
    // StepLevel until it returns true; the finished level is then CurrentLevel(), and KeepLevel adds it to
    // the report's results.
    void BeginLevel();
    bool StepLevel();
    const LevelResult& CurrentLevel() const { return m_Level; }
    void KeepLevel() { m_Results.push_back(m_Level); }
    const PoseTrace& Trace() const { return m_Trace; }

    nlohmann::ordered_json ReportJson() const;
    std::string ReportText() const;

private:
    void Observe(LevelResult& result);
    void Finish(LevelResult& result, const std::string& outcome, size_t firstEvent);
    std::map<std::string, int> SettingsNow() const;

    SimConfig m_Config;
    std::vector<SentEvent> m_Sent;
    std::unique_ptr<platform::JournalAnalyticsClientA> m_JournalA;
    std::unique_ptr<platform::JournalAttributionClientB> m_JournalB;
    std::unique_ptr<TeeClientA> m_ClientA;
    std::unique_ptr<TeeClientB> m_ClientB;
    std::unique_ptr<platform::Runtime> m_Runtime;
    std::unique_ptr<Autoplayer> m_Autoplayer;
    std::unique_ptr<platform::InputScriptPlayer> m_Player;
    std::unique_ptr<platform::InputRecorder> m_Recorder;
    std::unique_ptr<RunWatch> m_Watch;
    std::vector<LevelResult> m_Results;
    LevelResult m_Level; // the level being played, or the one just finished
    std::size_t m_LevelFirstEvent = 0;
    int m_LevelLoads = 0;
    PoseTrace m_Trace;
    long long m_TotalFrames = 0;
    std::string m_PendingOutcome;
    SceneLook m_Look;
};
} // namespace fusebolt_sim
