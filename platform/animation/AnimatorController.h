// AnimatorController: a controller asset: parameters, layers of states playing clips, and the transitions
// between states. Shared, read-only, by every AnimationController that names it.
//
// File form (content/animation/controllers/<Name>.json):
//   {
//     "parameters": [{"name": "Start", "type": "bool", "default": false},
//                    {"name": "offset", "type": "float", "default": 1}],
//     "layers": [{
//       "name": "Base", "weight": 1, "defaultState": "Idle",
//       "states": [{"name": "Idle", "clip": "PlayerIdle", "speed": 1,
//                   "speedParameter": "offset", "cycleOffsetParameter": "offset"}, ...],
//       "transitions": [
//         {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start", "is": true}], "duration": 0.2},
//         {"from": "Any State", "to": "Lose", "conditions": [{"parameter": "Luse", "is": true}]},
//         {"from": "Throw", "to": "Run", "atClipEnd": true, "duration": 0.1},
//         {"from": "Run", "to": "Fast", "conditions": [{"parameter": "offset", "greater": 1.2}]}]
//     }]
//   }
// Parameters are bools (default false) or floats (default 0); trigger-like uses are plain bools that a
// handler clears. A layer's weight defaults to 1 and lies in [0, 1]; its default state is the first one
// unless named. A state without "clip" is empty: it animates nothing, lasts 1 s and does not loop. A state
// plays at `speed` (0 or more) times its float `speedParameter` when it has one; `cycleOffsetParameter`
// names a float parameter read when the state starts: the fraction of the clip it starts at.
// A transition leaves "from" (a state, or "Any State": whatever state the layer is in, other than "to")
// when all its conditions hold ("is" for bools; "greater" / "less" than a threshold for floats) and, with
// "atClipEnd", once the clip has reached its end (a looping clip: at the end of a cycle). It needs
// conditions, "atClipEnd", or both. It blends over `duration` seconds (default 0: a cut). Transitions are
// tried in file order, those from "Any State" first. "comment" keys are ignored.
#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/object/Asset.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
enum class AnimatorParameterType : std::uint8_t
{
    Bool,
    Float,
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f; // a bool's is 0 or 1
};

enum class AnimatorConditionMode : std::uint8_t
{
    IsTrue,
    IsFalse,
    Greater,
    Less,
};

struct AnimatorCondition
{
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::IsTrue;
    float threshold = 0.0f;

    // `values` holds one float per parameter of the controller (bools as 0 or 1).
    bool Holds(const float* values) const;
};

struct AnimatorTransition
{
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool atClipEnd = false;
    float duration = 0.0f; // seconds of blending; 0 cuts

    bool ConditionsHold(const float* values) const;
};

struct AnimatorState
{
    std::string name;
    std::shared_ptr<const AnimationClip> clip; // null: an empty state
    float speed = 1.0f;
    int speedParameter = -1;
    int cycleOffsetParameter = -1;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> trackChannels; // for each track of the clip, its index in AnimatorController::Channels()
    bool hasTransitions = false;    // any transition may leave it (its own or the layer's "Any State" ones)
    bool hasClipEndTransitions = false;

    float Length() const { return clip ? clip->Length() : 1.0f; }
    bool IsLooping() const { return clip && clip->IsLooping(); }
};

struct AnimatorLayer
{
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    int FindState(const std::string& stateName) const;
};

// One animated property of one target (a path below the controller's object).
struct AnimatorChannel
{
    int target = 0;
    AnimatedProperty property = AnimatedProperty::PositionX;
};

class AnimatorController final : public Asset
{
public:
    static constexpr const char* kAnyState = "Any State";

    const std::vector<AnimatorParameter>& Parameters() const { return m_Parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return m_Layers; }
    int FindParameter(const std::string& parameterName) const;
    int FindLayer(const std::string& layerName) const;

    // Every path the clips animate, and every (path, property) pair among them: controllers bind each path
    // once and blend per channel.
    const std::vector<std::string>& TargetPaths() const { return m_TargetPaths; }
    const std::vector<AnimatorChannel>& Channels() const { return m_Channels; }
    // For a target, the channel of each property (-1 where no clip animates it).
    const std::array<int, kAnimatedPropertyCount>& TargetChannels(int target) const
    {
        return m_TargetChannels[static_cast<size_t>(target)];
    }
    // Whether any clip switches objects on or off (which runs their hooks).
    bool AnimatesActivity() const { return m_AnimatesActivity; }

    // Finds a clip by name; null when it cannot be loaded (the source reports why).
    using ClipSource = std::function<std::shared_ptr<const AnimationClip>(const std::string& clipName)>;
    // Reads a controller file's document; null with every problem in `ctx` when anything is wrong.
    static std::shared_ptr<AnimatorController> Read(const Json& document, const std::string& name,
                                                    ReadContext& ctx, const ClipSource& clips);

private:
    class Reader;
    void BuildChannels();

    std::vector<AnimatorParameter> m_Parameters;
    std::vector<AnimatorLayer> m_Layers;
    std::vector<std::string> m_TargetPaths;
    std::vector<AnimatorChannel> m_Channels;
    std::vector<std::array<int, kAnimatedPropertyCount>> m_TargetChannels;
    bool m_AnimatesActivity = false;
};
} // namespace platform
