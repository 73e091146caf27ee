// Scene loads: build the new scene beside the old, then swap, so a broken file never costs the running one.
#include "platform/scene/Scenes.h"

#include "platform/log/Log.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

namespace platform
{
Scenes::Scenes(Engine& engine, ContentLibrary& content) : m_Engine(engine), m_Content(content)
{
    engine.GetWorld().SetService<Scenes>(this);
}

Scenes::~Scenes()
{
    if (m_Engine.GetWorld().FindService<Scenes>() == this)
        m_Engine.GetWorld().SetService<Scenes>(nullptr);
}

bool Scenes::LoadBuildList(std::vector<std::string>& problems)
{
    const std::string name = m_Content.DocumentName("build.json");
    Json document = m_Content.ReadDocument("build.json", problems);
    if (!problems.empty())
        return false;
    if (!document.is_object() || !document.contains("scenes") || !document["scenes"].is_array())
    {
        problems.push_back(name + ": scenes: expected an array of scene file paths");
        return false;
    }
    std::vector<std::string> files;
    const Json& scenes = document["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        std::string where = name + ": scenes[" + std::to_string(i) + "]: ";
        if (!scenes[i].is_string())
        {
            problems.push_back(where + "expected a path");
            continue;
        }
        std::filesystem::path path(scenes[i].get<std::string>());
        bool inside = path.is_relative();
        for (const auto& part : path)
            if (part == "..")
                inside = false;
        if (!inside)
        {
            problems.push_back(where + "the path must stay inside the content folder");
            continue;
        }
        files.push_back(path.generic_string());
    }
    if (!problems.empty())
        return false;
    m_Files = std::move(files);
    return true;
}

void Scenes::LoadScene(int buildIndex)
{
    m_Requested = buildIndex;
}

bool Scenes::LoadSceneNow(int buildIndex)
{
    m_Requested.reset();
    return Load(buildIndex);
}

void Scenes::OnFrameEnd()
{
    if (!m_Requested)
        return;
    int index = *m_Requested;
    m_Requested.reset();
    Load(index);
}

void Scenes::SetWakeHooks(std::function<void()> beforeWake, std::function<void()> afterWake)
{
    m_BeforeWake = std::move(beforeWake);
    m_AfterWake = std::move(afterWake);
}

bool Scenes::Load(int buildIndex)
{
    m_LastProblems.clear();
    if (buildIndex < 0 || buildIndex >= SceneCount())
    {
        m_LastProblems.push_back("scene build index " + std::to_string(buildIndex) +
                                 " is not in the build list (" + std::to_string(SceneCount()) + " scenes)");
    }
    else
    {
        const std::string& file = m_Files[static_cast<size_t>(buildIndex)];
        const Json* document = m_Content.ParsedFile(file, m_LastProblems);
        if (document)
        {
            World& world = m_Engine.GetWorld();
            LoadResult result = ReadObjects(world, *document, m_Content.DocumentName(file), BuildAs::Scene,
                                            m_Content.Sources());
            if (result.Ok())
            {
                // Everything but the kept objects goes; then the new scene wakes, all of it before any Start.
                world.ClearScene();
                m_Active = buildIndex;
                ++m_LoadCount;
                if (m_BeforeWake)
                    m_BeforeWake();
                world.FinishBuild(result.roots);
                if (m_AfterWake)
                    m_AfterWake();
                return true;
            }
            m_LastProblems = result.problems;
        }
    }
    for (const auto& problem : m_LastProblems)
        Log::Error("scene load failed: " + problem);
    return false;
}
} // namespace platform
