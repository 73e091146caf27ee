// AnimationSystem: the animation step of the frame, and the controller and clip assets by name.
#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/loop/Engine.h"
#include "platform/object/Ref.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform
{
class AnimationController;
class LogContext;

// Runs in the engine's animation step (OnAnimate) with the frame's scaled time. The constructor installs it
// as the world's AnimationSystem service; the front-end adds it to the engine's systems. Controllers join
// it when they are created, so install it before building scenes; destroy it before the engine.
//
// Assets live under the content folder: animation/controllers/<Name>.json and animation/clips/<Name>.json
// (names hold letters, digits, _ and - only). Each is read once, on first use, and kept. A broken file is
// reported once, one error line per problem ("file: json.path: what"), and its asset stays missing.
class AnimationSystem final : public EngineSystem
{
public:
    AnimationSystem(Engine& engine, std::filesystem::path contentRoot);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Every enabled controller on an active object advances, in the order the controllers were created.
    void OnAnimate(float dt) override;

    // Null when the asset cannot be loaded; `asker` is named in the error lines of a first failure.
    std::shared_ptr<const AnimatorController> Controller(const std::string& name,
                                                         const LogContext* asker = nullptr);
    std::shared_ptr<const AnimationClip> Clip(const std::string& name, const LogContext* asker = nullptr);
    // Every problem reported so far.
    const std::vector<std::string>& Problems() const { return m_Problems; }
    const std::filesystem::path& ContentRoot() const { return m_Root; }

    // Controllers join themselves; joining twice changes nothing.
    void Add(AnimationController& controller);
    int ControllerCount() const;

    // A debug line, written only the first time its key is seen (for faults in data that recur every frame).
    void DebugOnce(const std::string& key, const std::string& message, const LogContext* context);

private:
    bool CheckName(const std::string& kind, const std::string& name, const LogContext* asker);
    // A file of the content folder and how problem lines name it.
    Json ReadDocument(const std::filesystem::path& relative, std::string& fileName,
                      std::vector<std::string>& problems);
    void Report(const std::vector<std::string>& problems, const LogContext* asker);

    Engine& m_Engine;
    std::filesystem::path m_Root;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> m_Controllers; // null: broken
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> m_Clips;            // null: broken
    std::vector<std::string> m_Problems;
    std::vector<Ref<AnimationController>> m_List;
    std::set<std::string> m_Said;
};
} // namespace platform
