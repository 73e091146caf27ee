// SimSession: the levels in a row, watched from outside the game like a player watches the screen.
#include "app/session/SimSession.h"

#include "app/session/Autoplayer.h"

#include "game/GameTypes.h"
#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/FinalBadaBoom.h"
#include "game/flow/LooseGameUI.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/WinUI.h"

#include <fmt/core.h>

namespace fusebolt_sim
{
using Tandrel::Template00::ProgressKeys::CurenetLevel;
using Tandrel::Template00::ProgressKeys::Level;
using Tandrel::Template00::ProgressKeys::LevelFake;
using Tandrel::Template00::ProgressKeys::TotalScore;

// Builds a game runtime from a config and drives it one level at a time. Start loads the first
// scene; after that a level goes through BeginLevel, StepLevel until it returns true, and
// KeepLevel. Run loops over these steps, and a front-end may call them itself. Both tee clients
// append to m_Sent, from which Finish cuts a level's events by the index that BeginLevel noted.
// Between frames Observe copies what m_Look shows into m_Level, and the two report functions
// format the kept results.
SimSession::SimSession(const SimConfig& config) : m_Config(config)
{
    Tandrel::RegisterGameTypes();
    m_JournalA = std::make_unique<platform::JournalAnalyticsClientA>(config.dataFolder, config.storeWrites);
    m_JournalB = std::make_unique<platform::JournalAttributionClientB>(
        config.dataFolder, platform::JournalFile::Durability::Written, config.storeWrites);
    // The tees refer to the journals and to m_Sent, and the runtime gets raw pointers to the tees.
    // The runtime must therefore be made last of these and go first, which the order of the
    // members also gives.
    m_ClientA = std::make_unique<TeeClientA>(*m_JournalA, m_Sent);
    m_ClientB = std::make_unique<TeeClientB>(*m_JournalB, m_Sent);
    platform::RuntimeConfig rc;
    rc.seed = config.seed;
    rc.contentRoot = config.contentRoot;
    rc.dataFolder = config.dataFolder;
    rc.clientA = m_ClientA.get();
    rc.clientB = m_ClientB.get();
    rc.storeWrites = config.storeWrites;
    rc.clips = config.clips;
    m_Runtime = std::make_unique<platform::Runtime>(rc);
    if (config.autoplay)
        m_Autoplayer =
            std::make_unique<Autoplayer>(m_Runtime->engine, m_Runtime->input, config.model, config.seed);
    if (config.input)
    {
        m_Player =
            std::make_unique<platform::InputScriptPlayer>(m_Runtime->engine, m_Runtime->input, *config.input);
        m_Runtime->engine.AddSystem(*m_Player);
    }
    if (config.record)
        m_Recorder = std::make_unique<platform::InputRecorder>(m_Runtime->input);
    // m_Look is still empty here; BeginLevel gathers it before it calls Begin on the watch.
    if (config.watch)
        m_Watch = std::make_unique<RunWatch>(m_Runtime->physics, m_Look);
}

SimSession::~SimSession()
{
    // The input helpers talk to the runtime's systems: they go first.
    m_Watch.reset();
    m_Recorder.reset();
    m_Player.reset();
    m_Autoplayer.reset();
    m_Runtime.reset();
}

bool SimSession::Start(std::vector<std::string>& problems)
{
    if (!m_Runtime->LoadBuildList(problems))
        return false;
    // 0, the default, leaves the stored counter alone. The value is set before LoadScene so that
    // whatever reads it while the scene loads already sees it.
    if (m_Config.levelCounter > 0 && m_Runtime->settings)
        m_Runtime->settings->SetInt(CurenetLevel, m_Config.levelCounter);
    if (!m_Runtime->LoadScene(m_Config.level))
    {
        problems = m_Runtime->scenes.LastProblems();
        return false;
    }
    return true;
}

void SimSession::Run()
{
    for (int i = 0; i < m_Config.levels; ++i)
    {
        PlayLevel();
        KeepLevel();
        // A level that ran out of frames has loaded no other scene, so another PlayLevel would
        // carry on in the middle of the same one.
        if (m_Level.frames >= m_Config.maxFrames)
            break;
    }
}

// In a live session StepLevel has no frame limit, so this returns once a scene load ends the
// level. The result is not added to the report until KeepLevel is called.
LevelResult SimSession::PlayLevel()
{
    BeginLevel();
    while (!StepLevel())
    {
    }
    return m_Level;
}

void SimSession::BeginLevel()
{
    m_Level = LevelResult{};
    m_Level.buildIndex = m_Runtime->scenes.ActiveBuildIndex();
    // Marks where this level's events start: with 12 events sent so far and 17 at the end, Finish
    // takes those at index 12 to 16.
    m_LevelFirstEvent = m_Sent.size();
    // A changed load count is the sign that the level was left. The build index would not do, as
    // reloading the same scene keeps it.
    m_LevelLoads = m_Runtime->scenes.LoadCount();
    m_PendingOutcome.clear();
    // Gathered anew before the autoplayer and the watch start, since the Refs from the last scene
    // no longer point at anything on this one's track.
    m_Look.Gather(m_Runtime->GetWorld());
    if (m_Autoplayer)
        m_Autoplayer->OnSceneLoaded(m_Look);
    if (m_Watch)
        m_Watch->Begin();
}

void SimSession::Touch(const platform::PointerEvent& event)
{
    if (Live())
        m_Runtime->input.Queue(event);
}

void SimSession::SetScreen(platform::Vector2Int size, const platform::Rect& safeArea)
{
    if (Live())
        m_Runtime->input.SetScreen(size, safeArea);
}

bool SimSession::StepLevel()
{
    // Checked before the tick: with maxFrames 3, three calls tick and the fourth ends the level
    // without a tick.
    if (m_Level.frames >= m_Config.maxFrames && !Live())
    {
        // Out of frames: an end screen that is showing still tells how the level went; nobody pressed its
        // button.
        Finish(m_Level, m_PendingOutcome.empty() ? "timeout" : m_PendingOutcome, m_LevelFirstEvent);
        return true;
    }
    // The step is fixed, however much real time passes between calls, so 60 frames make one second
    // of game time.
    m_Runtime->Tick(1.0f / 60.0f);
    ++m_TotalFrames;
    ++m_Level.frames;
    if (m_Config.tracePoses)
        m_Trace.Add(m_Level.buildIndex, m_Level.frames, PoseHash(m_Runtime->GetWorld()));
    // Observe runs only while the same scene is loaded. After a load m_Look still belongs to the
    // old scene, so the result keeps the values seen one frame earlier. A load with no end screen
    // seen before it counts as "lose".
    if (m_Runtime->scenes.LoadCount() == m_LevelLoads)
    {
        Observe(m_Level);
        return false;
    }
    // The level was left through one of its end screens: the outcome is the one that was showing.
    Finish(m_Level, m_PendingOutcome.empty() ? "lose" : m_PendingOutcome, m_LevelFirstEvent);
    return true;
}

// Settings and events are read after the level's last tick, so they include what leaving the level
// changed or sent. The build index was noted in BeginLevel, because by now another scene may be
// active.
void SimSession::Finish(LevelResult& result, const std::string& outcome, size_t firstEvent)
{
    result.outcome = outcome;
    result.settings = SettingsNow();
    result.events.assign(m_Sent.begin() + static_cast<std::ptrdiff_t>(firstEvent), m_Sent.end());
    if (m_Watch)
        result.record = m_Watch->Record();
}

void SimSession::Observe(LevelResult& result)
{
    if (m_Look.inventory)
        result.dynamite = m_Look.inventory->DynomiteAmount();
    // A tier of 0 means none is chosen yet, and it does not overwrite one seen earlier.
    if (m_Look.finale)
        if (int tier = m_Look.finale->ChosenTier(); tier > 0)
            result.tier = tier;
    // The length is the finish object's x position. It is read until it is not 0 and then kept,
    // even if the object moves.
    if (m_Look.finish && result.levelLength == 0.0f)
        result.levelLength = m_Look.finish->GetTransform().Position().x;
    if (m_Watch)
        m_Watch->OnFrame();
    // The outcome stays once seen, so a screen that closes before the next scene loads still
    // counts. The latest screen wins, and "win" goes first if both show.
    if (m_Look.WinShowing())
        m_PendingOutcome = "win";
    else if (m_Look.LoseShowing())
        m_PendingOutcome = "lose";
}

std::map<std::string, int> SimSession::SettingsNow() const
{
    const platform::Settings& s = *m_Runtime->settings;
    return {{CurenetLevel, s.GetInt(CurenetLevel)},
            {TotalScore, s.GetInt(TotalScore)},
            {Level, s.GetInt(Level)},
            {LevelFake, s.GetInt(LevelFake)}};
}

namespace
{
nlohmann::ordered_json EventJson(const SentEvent& e)
{
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Client A's values are variants, so the visitor stores them under their own JSON types;
    // client B's are plain strings.
    if (e.client == "A")
        for (const auto& [k, v] : e.paramsA)
        {
            auto& slot = params[k];
            std::visit([&slot](const auto& value) { slot = value; }, v);
        }
    else
        for (const auto& [k, v] : e.paramsB)
            params[k] = v;
    return {{"client", e.client}, {"event", e.name}, {"params", params}};
}
} // namespace

nlohmann::ordered_json SimSession::ReportJson() const
{
    nlohmann::ordered_json report;
    report["seed"] = m_Config.seed;
    report["activeBuildIndex"] = m_Runtime->scenes.ActiveBuildIndex();
    report["levels"] = nlohmann::ordered_json::array();
    for (const LevelResult& r : m_Results)
    {
        nlohmann::ordered_json level;
        level["buildIndex"] = r.buildIndex;
        level["outcome"] = r.outcome;
        level["dynamite"] = r.dynamite;
        level["tier"] = r.tier;
        level["levelLength"] = r.levelLength;
        level["frames"] = r.frames;
        nlohmann::ordered_json settings = nlohmann::ordered_json::object();
        // A level kept before Finish has no settings yet, and its keys are written as 0.
        for (const char* key : {CurenetLevel, TotalScore, Level, LevelFake})
            settings[key] = r.settings.count(key) ? r.settings.at(key) : 0;
        level["settings"] = settings;
        level["events"] = nlohmann::ordered_json::array();
        for (const SentEvent& e : r.events)
            level["events"].push_back(EventJson(e));
        report["levels"].push_back(level);
    }
    return report;
}

std::string SimSession::ReportText() const
{
    std::string out =
        fmt::format("Fusebolt headless run: seed {}, {} level(s)\n", m_Config.seed, m_Results.size());
    for (const LevelResult& r : m_Results)
    {
        out += fmt::format(
            "  build index {}: {}, {} dynamite, tier {}, length {:.0f}, {} frames ({:.1f} s)\n", r.buildIndex,
            r.outcome, r.dynamite, r.tier, r.levelLength, r.frames, static_cast<double>(r.frames) / 60.0);
        // at() throws on a missing key, so unlike ReportJson this needs levels that went through
        // Finish, which fills in all four.
        out += fmt::format("    settings: CurenetLevel {}, TotalScore {}, Level {}, LevelFake {}\n",
                           r.settings.at(CurenetLevel), r.settings.at(TotalScore), r.settings.at(Level),
                           r.settings.at(LevelFake));
        for (const SentEvent& e : r.events)
            out += fmt::format("    analytics {}: {} {}\n", e.client, e.name, EventJson(e)["params"].dump());
    }
    out += fmt::format("  now on build index {}\n", m_Runtime->scenes.ActiveBuildIndex());
    return out;
}
} // namespace fusebolt_sim
