// AnimationSystem: the animation step and the asset cache.
#include "platform/animation/AnimationSystem.h"

#include "platform/scene/ContentLibrary.h"

#include "platform/animation/AnimationController.h"
#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"

#include <algorithm>
#include <cctype>

namespace platform
{
namespace
{
// A reader that trips over a document it did not expect costs the asset, never the game.
template <class Read> void ReadGuarded(ReadContext& ctx, Read&& read)
{
    // The exception becomes one more problem in `ctx`, so it reaches the log together with those
    // found before it. The assignment inside `read` has not happened by then, which leaves the
    // caller's pointer null.
    try
    {
        read();
    }
    catch (const std::exception& e)
    {
        ctx.Problem("cannot be read: " + JsonErrorText(e));
    }
}
} // namespace

AnimationSystem::AnimationSystem(Engine& engine, std::filesystem::path contentRoot)
    : m_Engine(engine), m_Root(std::move(contentRoot))
{
    engine.GetWorld().SetService<AnimationSystem>(this);
}

AnimationSystem::~AnimationSystem()
{
    // Another system may have taken the service slot since; clearing it unconditionally would
    // unregister that one.
    if (m_Engine.GetWorld().FindService<AnimationSystem>() == this)
        m_Engine.GetWorld().SetService<AnimationSystem>(nullptr);
    m_Engine.RemoveSystem(*this);
}

void AnimationSystem::OnAnimate(float dt)
{
    // Controllers created during the walk (by event handlers) start in the next frame.
    const size_t count = m_List.size();
    bool gone = false;
    // Walks by index because Advance can lead to Add, which may reallocate the list and would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i)
    {
        AnimationController* controller = m_List[i].Get();
        if (!controller)
        {
            // Entries are only marked here and erased after the walk, so the indices up to `count`
            // stay valid.
            gone = true;
            continue;
        }
        // A disabled controller keeps its place in the list and goes on from there once it is
        // enabled again.
        if (controller->IsActiveAndEnabled())
            controller->Advance(dt, *this);
    }
    if (gone)
        m_List.erase(std::remove_if(m_List.begin(), m_List.end(), [](const auto& c) { return !c; }),
                     m_List.end());
}

// Adding a controller twice has no effect; a second entry would advance it twice per frame.
void AnimationSystem::Add(AnimationController& controller)
{
    for (const auto& c : m_List)
        if (c.Get() == &controller)
            return;
    m_List.emplace_back(controller);
}

// Counts live entries rather than taking the list's size, since destroyed controllers stay listed
// until the next OnAnimate.
int AnimationSystem::ControllerCount() const
{
    return static_cast<int>(
        std::count_if(m_List.begin(), m_List.end(), [](const auto& c) { return bool(c); }));
}

void AnimationSystem::DebugOnce(const std::string& key, const std::string& message, const LogContext* context)
{
    // Only `key` decides: a different message under a key already used is dropped.
    if (m_Said.insert(key).second)
        Log::Debug(message, context);
}

// Sets `fileName` on both paths, as callers name their ReadContext after it. They take an empty
// `problems` as the sign that the document can be read.
Json AnimationSystem::ReadDocument(const std::filesystem::path& relative, std::string& fileName,
                                   std::vector<std::string>& problems)
{
    // The world's content library reads the same folder from its pack when it has one.
    const ContentLibrary* content = m_Engine.GetWorld().FindService<ContentLibrary>();
    // A library with another root would look up the same relative path in a different folder, so
    // the file is then read directly.
    if (content && content->Root() == m_Root)
    {
        fileName = content->DocumentName(relative);
        return content->ReadDocument(relative, problems);
    }
    const std::filesystem::path file = m_Root / relative;
    fileName = file.generic_string();
    return ParseJsonFile(file, problems);
}

// The name becomes part of a file path, so callers check it before building one.
bool AnimationSystem::CheckName(const std::string& kind, const std::string& name, const LogContext* asker)
{
    if (ContentLibrary::IsSafeName(name))
        return true;
    Report({kind + " name " + Quote(name) + " may hold only letters, digits, _ and -"}, asker);
    return false;
}

void AnimationSystem::Report(const std::vector<std::string>& problems, const LogContext* asker)
{
    for (const auto& p : problems)
    {
        m_Problems.push_back(p);
        Log::Error(p, asker);
    }
}

// The cache holds failures too: a name that could not be loaded stays null, and later calls return
// that without reading the file or reporting again. Only the first asker therefore appears in the
// log.
std::shared_ptr<const AnimationClip> AnimationSystem::Clip(const std::string& name, const LogContext* asker)
{
    if (auto it = m_Clips.find(name); it != m_Clips.end())
        return it->second;
    std::shared_ptr<const AnimationClip> clip;
    if (CheckName("clip", name, asker))
    {
        std::vector<std::string> problems;
        std::string fileName;
        // For the name "walk" this reads animation/clips/walk.json under the content root.
        Json document =
            ReadDocument(std::filesystem::path("animation") / "clips" / (name + ".json"), fileName, problems);
        ReadContext ctx(fileName);
        // With a problem already found there is no usable document, and parsing it would only add
        // follow-up errors.
        if (problems.empty())
            ReadGuarded(ctx, [&] { clip = AnimationClip::Read(document, name, ctx); });
        problems.insert(problems.end(), ctx.Problems().begin(), ctx.Problems().end());
        Report(problems, asker);
    }
    // Stored whatever the outcome, including null for a refused name.
    m_Clips[name] = clip;
    return clip;
}

// Works like Clip, with the same caching of failures. The clips a controller names are loaded
// through Clip during the read, so controllers that use the same clip share one object, and a
// clip's problems are logged with the asker of the controller.
std::shared_ptr<const AnimatorController> AnimationSystem::Controller(const std::string& name,
                                                                      const LogContext* asker)
{
    if (auto it = m_Controllers.find(name); it != m_Controllers.end())
        return it->second;
    std::shared_ptr<const AnimatorController> controller;
    if (CheckName("controller", name, asker))
    {
        std::vector<std::string> problems;
        std::string fileName;
        Json document = ReadDocument(std::filesystem::path("animation") / "controllers" / (name + ".json"),
                                     fileName, problems);
        ReadContext ctx(fileName);
        if (problems.empty())
            ReadGuarded(ctx,
                        [&]
                        {
                            controller = AnimatorController::Read(document, name, ctx,
                                                                  [this, asker](const std::string& clip)
                                                                  { return Clip(clip, asker); });
                        });
        // Problems from reading the document come first, then those from its contents. A clip's
        // own problems are already reported by this point, because Clip ran inside the read.
        problems.insert(problems.end(), ctx.Problems().begin(), ctx.Problems().end());
        Report(problems, asker);
    }
    m_Controllers[name] = controller;
    return controller;
}
} // namespace platform
