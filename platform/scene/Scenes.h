// Scenes: the build list (content/build.json), the active build index, and scene loads after the frame.
#pragma once

#include "platform/loop/Engine.h"

#include <filesystem>
#include <functional>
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
    void SetBuildList(std::vector<std::string> files) { m_Files = std::move(files); }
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
    // Called just before and just after every scene's wake (its objects' creation and first enable, before
    // any Start), so the owner of what waking components write to can gather their writes into one.
    void SetWakeHooks(std::function<void()> beforeWake, std::function<void()> afterWake);

    void OnFrameEnd() override;

private:
    bool Load(int buildIndex);

    Engine& m_Engine;
    ContentLibrary& m_Content;
    std::vector<std::string> m_Files;
    std::vector<std::string> m_LastProblems;
    std::optional<int> m_Requested;
    std::function<void()> m_BeforeWake;
    std::function<void()> m_AfterWake;
    int m_Active = -1;
    int m_LoadCount = 0;
};
} // namespace platform
