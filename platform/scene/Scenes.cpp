// Scene loads: build the new scene beside the old, then swap, so a broken file never costs the running one.
#include "platform/scene/Scenes.h"

#include "platform/log/Log.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

namespace platform
{
// Runs scene changes for the engine's world. LoadScene only notes a request and OnFrameEnd carries
// it out, while LoadSceneNow loads at once; in frames without a request, OnFrameEnd moves a build
// ahead forward by one slice. Both ways of loading go through Load, which finishes the prepared
// build or reads the file whole, and then Swap, which replaces the running scene only if the read
// had no problems.
Scenes::Scenes(Engine& engine, ContentLibrary& content) : m_Engine(engine), m_Content(content)
{
    engine.GetWorld().SetService<Scenes>(this);
}

// Another Scenes may have registered itself since, so the service is cleared only if it is still
// this one.
Scenes::~Scenes()
{
    DropPreparation();
    if (m_Engine.GetWorld().FindService<Scenes>() == this)
        m_Engine.GetWorld().SetService<Scenes>(nullptr);
}

// All or nothing: the list is replaced only when every path passes. The problems have to be empty
// on entry, since anything already there counts as a failure.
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
        // Any ".." part is refused, even in "a/../b.json", which would end up inside; this avoids
        // having to resolve the path.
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
    SetBuildList(std::move(files));
    return true;
}

void Scenes::SetBuildList(std::vector<std::string> files)
{
    // A scene built ahead may no longer be the one its index names.
    DropPreparation();
    m_Files = std::move(files);
}

// The index is not checked until the load runs. A later call in the same frame replaces the
// earlier request.
void Scenes::LoadScene(int buildIndex)
{
    m_Requested = buildIndex;
}

// Also cancels a waiting request, which would otherwise replace this scene at the end of the
// frame.
bool Scenes::LoadSceneNow(int buildIndex)
{
    m_Requested.reset();
    return Load(buildIndex);
}

void Scenes::OnFrameEnd()
{
    if (!m_Requested)
    {
        AdvancePreparation();
        return;
    }
    int index = *m_Requested;
    // Cleared before the load, so that a LoadScene made while the new scene wakes is kept for the
    // next frame end.
    m_Requested.reset();
    Load(index);
}

void Scenes::SetBuildAhead(bool on)
{
    m_BuildAhead = on;
    if (!on)
        DropPreparation();
}

// Only records the target; the work is done at later frame ends. Asking again for the same scene
// keeps its progress, and asking for another drops it.
void Scenes::PrepareScene(int buildIndex)
{
    if (!m_BuildAhead || m_Preparing == buildIndex || buildIndex < 0 || buildIndex >= SceneCount())
        return;
    DropPreparation();
    m_Preparing = buildIndex;
}

// Done means that the reading is over, not that it went well: problems come out only when the
// scene is loaded.
bool Scenes::IsPrepared(int buildIndex) const
{
    return m_Preparing == buildIndex && m_Ahead && m_Ahead->Done();
}

void Scenes::AdvancePreparation()
{
    if (!m_Preparing || (m_Ahead && m_Ahead->Done()))
        return;
    // The index is in range because PrepareScene checked it and SetBuildList drops the preparation
    // along with the old list.
    const std::string& relative = m_Files[static_cast<size_t>(*m_Preparing)];
    if (!m_Ahead)
    {
        // The file's parse is this frame's slice. A file that cannot be read is left to the load, which
        // reports it.
        std::vector<std::string> problems;
        if (const Json* document = m_Content.ParsedFile(relative, problems))
            m_Ahead =
                std::make_unique<SlicedRead>(m_Engine.GetWorld(), *document, m_Content.DocumentName(relative),
                                             BuildAs::Scene, m_Content.Sources());
        else
            m_Preparing.reset();
        return;
    }
    World& world = m_Engine.GetWorld();
    world.OpenStage();
    m_Ahead->Advance(kObjectsPerSlice);
    world.CloseStage();
}

// The reader does not destroy its objects when it goes, so discarding the stage is what removes
// them. There may be no stage yet if only the parse was done.
void Scenes::DropPreparation()
{
    m_Ahead.reset();
    m_Preparing.reset();
    World& world = m_Engine.GetWorld();
    if (world.HasStage())
        world.DiscardStage();
}

void Scenes::SetWakeHooks(std::function<void()> beforeWake, std::function<void()> afterWake)
{
    m_BeforeWake = std::move(beforeWake);
    m_AfterWake = std::move(afterWake);
}

bool Scenes::Load(int buildIndex)
{
    m_LastProblems.clear();
    m_LastLoadPrepared = false;
    // A scene chosen for preparation but not yet parsed has no reader, so it takes the ordinary
    // path below.
    if (m_Preparing == buildIndex && m_Ahead)
    {
        // What is left of the build ahead is read now; its objects then take their ids as if all of them
        // had been made at this load.
        World& world = m_Engine.GetWorld();
        // Has to be read before Finish, which completes the build and would make it true every
        // time.
        m_LastLoadPrepared = m_Ahead->Done();
        world.OpenStage();
        LoadResult result = m_Ahead->Finish();
        world.CloseStage();
        m_Ahead.reset();
        m_Preparing.reset();
        world.CommitStage();
        if (Swap(buildIndex, result))
            return true;
        m_LastLoadPrepared = false;
    }
    else if (buildIndex < 0 || buildIndex >= SceneCount())
    {
        DropPreparation();
        m_LastProblems.push_back("scene build index " + std::to_string(buildIndex) +
                                 " is not in the build list (" + std::to_string(SceneCount()) + " scenes)");
    }
    else
    {
        DropPreparation();
        const std::string& file = m_Files[static_cast<size_t>(buildIndex)];
        const Json* document = m_Content.ParsedFile(file, m_LastProblems);
        if (document)
        {
            LoadResult result = ReadObjects(m_Engine.GetWorld(), *document, m_Content.DocumentName(file),
                                            BuildAs::Scene, m_Content.Sources());
            if (Swap(buildIndex, result))
                return true;
        }
    }
    for (const auto& problem : m_LastProblems)
        Log::Error("scene load failed: " + problem);
    return false;
}

// A failed result returns before anything is cleared, which leaves the running scene as it was.
bool Scenes::Swap(int buildIndex, LoadResult& result)
{
    if (!result.Ok())
    {
        m_LastProblems = result.problems;
        return false;
    }
    // Everything but the kept objects goes; then the new scene wakes, all of it before any Start.
    World& world = m_Engine.GetWorld();
    world.ClearScene();
    // Set before the new objects wake, so that code running then already sees the new index and
    // load count.
    m_Active = buildIndex;
    ++m_LoadCount;
    if (m_BeforeWake)
        m_BeforeWake();
    world.FinishBuild(result.roots);
    if (m_AfterWake)
        m_AfterWake();
    return true;
}
} // namespace platform
