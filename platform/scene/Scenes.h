// Scenes: the build list (content/build.json), the active build index, scene loads after the frame, and the
// next scene built ahead while the current one plays.
#pragma once

#include "platform/loop/Engine.h"
#include "platform/scene/SceneFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class ContentLibrary;

class Scenes final : public EngineSystem
{
public:
    Scenes(Engine& engine, ContentLibrary& content);
    ~Scenes() override;

    // Reads content/build.json: {"scenes": ["scenes/Level0.json", ...]}, one path per build index.
    bool LoadBuildList(std::vector<std::string>& problems);
    void SetBuildList(std::vector<std::string> files);
    int SceneCount() const { return static_cast<int>(m_Files.size()); }
    // -1 until a scene has loaded.
    int ActiveBuildIndex() const { return m_Active; }
    // How many scenes have loaded so far; a front-end watches it to tell when a level was left.
    int LoadCount() const { return m_LoadCount; }

    // Asks for a load; it happens at the end of the current frame, after the frame's destroys.
    void LoadScene(int buildIndex);
    bool HasPendingLoad() const { return m_Requested.has_value(); }
    // Loads at once (front-ends before the first frame, tests). A broken file leaves the current scene as it
    // is and reports every problem; returns whether the scene was loaded.
    bool LoadSceneNow(int buildIndex);
    const std::vector<std::string>& LastProblems() const { return m_LastProblems; }
    // Builds the scene at `buildIndex` ahead, a slice at the end of each frame, while the current scene plays
    // on; a load of that scene then only swaps it in. Nothing of it shows before the load, and the load gives
    // the same scene, objects, ids and frames as one built on the spot. A load of another scene drops it.
    void PrepareScene(int buildIndex);
    // Whether the scene at `buildIndex` is built ahead in full.
    bool IsPrepared(int buildIndex) const;
    // Whether the last load swapped in a scene built ahead in full, reading nothing at the load.
    bool LastLoadWasPrepared() const { return m_LastLoadPrepared; }
    // Off: PrepareScene does nothing and every load builds its scene on the spot (on by default).
    void SetBuildAhead(bool on);
    static constexpr int kObjectsPerSlice = 24;

    // Called just before and just after every scene's wake (its objects' creation and first enable, before
    // any Start), so the owner of what waking components write to can gather their writes into one.
    void SetWakeHooks(std::function<void()> beforeWake, std::function<void()> afterWake);

    void OnFrameEnd() override;

private:
    bool Load(int buildIndex);
    void AdvancePreparation();
    void DropPreparation();
    bool Swap(int buildIndex, LoadResult& result);

    Engine& m_Engine;
    ContentLibrary& m_Content;
    std::vector<std::string> m_Files;
    std::vector<std::string> m_LastProblems;
    std::optional<int> m_Requested;
    std::function<void()> m_BeforeWake;
    std::function<void()> m_AfterWake;
    int m_Active = -1;
    int m_LoadCount = 0;
    bool m_BuildAhead = true;
    std::optional<int> m_Preparing;      // the scene being built ahead
    std::unique_ptr<SlicedRead> m_Ahead; // its read, once its file is parsed
    bool m_LastLoadPrepared = false;
};
} // namespace platform
