// AnimatorController: reading controller files and the channel table the controllers bind.
#include "platform/animation/AnimatorController.h"

#include "platform/animation/AnimationJson.h"
#include "platform/log/Excerpt.h"

namespace platform
{
using namespace AnimationJson;

// Turns a controller document into parameters, layers, states and transitions, numbers the
// properties its clips animate, and tests transition conditions while it plays. Read hands the
// document to Reader, which goes through the parameters first and, in each layer, the states
// before the transitions, because later parts refer to earlier ones by name and keep them as
// indices. Problems collect in the shared ReadContext, and a single one makes Read return null.
// Only a controller read without problems goes on to BuildChannels, which fills the channel table
// and the per-state flags that playback uses to skip searches.
bool AnimatorCondition::Holds(const float* values) const
{
    // The values stand in the order of the controller's parameters, and bools are kept as 0 or 1
    // among the floats.
    float v = values[parameter];
    switch (mode)
    {
    case AnimatorConditionMode::IsTrue:
        return v != 0.0f;
    case AnimatorConditionMode::IsFalse:
        return v == 0.0f;
    case AnimatorConditionMode::Greater:
        // Both comparisons are strict: with a threshold of 0.5, a value of exactly 0.5 passes
        // neither Greater nor Less.
        return v > threshold;
    case AnimatorConditionMode::Less:
        return v < threshold;
    }
    return false;
}

// All conditions must hold together. An empty list holds at once, which is how a transition with
// only "atClipEnd" gets taken; ReadTransition refuses an empty list without that flag.
bool AnimatorTransition::ConditionsHold(const float* values) const
{
    for (const auto& c : conditions)
        if (!c.Holds(values))
            return false;
    return true;
}

// The index is the state's position in `states`, which transitions and the playback clocks store,
// so states must not be reordered after reading. ReadState refuses duplicate names, so at most one
// state matches.
int AnimatorLayer::FindState(const std::string& stateName) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& parameterName) const
{
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].name == parameterName)
            return static_cast<int>(i);
    return -1;
}

// Reading does not refuse repeated layer names; the first layer with the name wins.
int AnimatorController::FindLayer(const std::string& layerName) const
{
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (m_Layers[i].name == layerName)
            return static_cast<int>(i);
    return -1;
}

// Reads one document into a controller, collecting every problem rather than stopping at the first.
class AnimatorController::Reader
{
public:
    Reader(AnimatorController& out, ReadContext& ctx, const ClipSource& clips)
        : m_Out(out), m_Ctx(ctx), m_Clips(clips)
    {
    }

    bool Run(const Json& document)
    {
        if (!document.is_object())
            return Fail(std::string("expected a controller {\"parameters\", \"layers\"}, found ") +
                        detail::JsonTypeName(document));
        bool ok = CheckKeys(document, {"parameters", "layers"}, m_Ctx);
        // The read stands before `&& ok` so that it runs even after an earlier failure; the other
        // way round, short-circuiting would hide the later problems.
        ok = ReadParameters(document) && ok;
        if (!document.contains("layers"))
            return Fail("\"layers\" is missing: a controller has at least one layer");
        return ReadLayers(document["layers"]) && ok;
    }

private:
    bool Fail(const std::string& what)
    {
        m_Ctx.Problem(what);
        return false;
    }

    // Calls `readOne` for each object in the array, with the item's index in the path of whatever
    // it reports. A bad item does not stop the ones after it. An empty array succeeds, so callers
    // that need at least one item check that themselves.
    template <class F> bool EachItem(const Json& list, F&& readOne)
    {
        if (!list.is_array())
            return Fail(std::string("expected an array, found ") + detail::JsonTypeName(list));
        bool ok = true;
        for (size_t i = 0; i < list.size(); ++i)
        {
            PathScope item(m_Ctx, "[" + std::to_string(i) + "]");
            if (!list[i].is_object())
            {
                ok = Fail(std::string("expected an object, found ") + detail::JsonTypeName(list[i]));
                continue;
            }
            ok = readOne(list[i], i) && ok;
        }
        return ok;
    }

    // ---- Parameters
    // ----------------------------------------------------------------------------------------

    bool ReadParameters(const Json& document)
    {
        // A controller without parameters is valid; its transitions can then only wait for the
        // clip's end.
        if (!document.contains("parameters"))
            return true;
        PathScope scope(m_Ctx, "parameters");
        return EachItem(document["parameters"], [&](const Json& j, size_t) { return ReadParameter(j); });
    }

    bool ReadParameter(const Json& j)
    {
        bool ok = CheckKeys(j, {"name", "type", "default"}, m_Ctx);
        AnimatorParameter p;
        if (!ReadName(j, p.name))
            return false;
        // Only the parameters before this one are in the list yet, so the problem is reported at
        // the second use of the name.
        if (m_Out.FindParameter(p.name) >= 0)
            return NameProblem("a second parameter is called " + Quote(p.name));
        std::string type;
        if (!j.contains("type"))
            return Fail("\"type\" is missing (\"bool\" or \"float\")");
        if (!ReadString(j, "type", type, m_Ctx))
            return false;
        if (type == "bool")
            p.type = AnimatorParameterType::Bool;
        else if (type == "float")
            p.type = AnimatorParameterType::Float;
        else
        {
            PathScope scope(m_Ctx, "type");
            return Fail("unknown parameter type " + Quote(type) + " (\"bool\" or \"float\")");
        }
        if (j.contains("default"))
        {
            if (p.type == AnimatorParameterType::Bool)
            {
                bool value = false;
                ok = ReadBool(j, "default", value, m_Ctx) && ok;
                // Stored as a float like every parameter, so that one float array can serve all
                // conditions.
                p.defaultValue = value ? 1.0f : 0.0f;
            }
            else
                ok = ReadNumber(j, "default", p.defaultValue, m_Ctx) && ok;
        }
        // Added even when its default was bad: the name then still resolves, and states or
        // conditions that use it do not report a missing parameter on top.
        m_Out.m_Parameters.push_back(std::move(p));
        return ok;
    }

    bool ReadName(const Json& j, std::string& name)
    {
        if (!j.contains("name"))
            return Fail("\"name\" is missing");
        if (!ReadString(j, "name", name, m_Ctx))
            return false;
        if (name.empty())
            return NameProblem("the name is empty");
        return true;
    }

    bool NameProblem(const std::string& what)
    {
        PathScope scope(m_Ctx, "name");
        return Fail(what);
    }

    // A float parameter named under `key`, or -1 when the key is absent.
    bool ReadFloatParameter(const Json& j, const char* key, int& out)
    {
        if (!j.contains(key))
            return true;
        std::string name;
        if (!ReadString(j, key, name, m_Ctx))
            return false;
        PathScope scope(m_Ctx, key);
        out = m_Out.FindParameter(name);
        if (out < 0)
            return Fail("no parameter is called " + Quote(name));
        // A bool's 0 or 1 would pass unnoticed as a speed factor or cycle offset, so the type is
        // checked here, while the file can still be blamed.
        if (m_Out.m_Parameters[static_cast<size_t>(out)].type != AnimatorParameterType::Float)
            return Fail(Quote(name) + " is a bool; a float parameter is needed here");
        return true;
    }

    // ---- Layers and states
    // ---------------------------------------------------------------------------------

    bool ReadLayers(const Json& layers)
    {
        PathScope scope(m_Ctx, "layers");
        bool ok = EachItem(layers, [&](const Json& j, size_t i) { return ReadLayer(j, i); });
        // Said only when nothing else went wrong; a value that is not an array also leaves the
        // list empty, but has been reported already.
        if (ok && m_Out.m_Layers.empty())
            return Fail("a controller has at least one layer");
        return ok;
    }

    bool ReadLayer(const Json& j, size_t index)
    {
        bool ok = CheckKeys(j, {"name", "weight", "defaultState", "states", "transitions"}, m_Ctx);
        AnimatorLayer layer;
        // A layer without a name is called by its position, such as "Layer 0" for the first.
        layer.name = "Layer " + std::to_string(index);
        if (j.contains("name"))
            ok = ReadString(j, "name", layer.name, m_Ctx) && ok;
        if (j.contains("weight") && ReadNumber(j, "weight", layer.defaultWeight, m_Ctx))
        {
            // Both ends are allowed: 0 and 1 pass, 1.2 is refused.
            if (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f)
            {
                PathScope scope(m_Ctx, "weight");
                ok = Fail("a layer's weight lies in [0, 1], found " + Number(layer.defaultWeight));
            }
        }
        if (!j.contains("states"))
            return Fail("\"states\" is missing: a layer has at least one state");
        {
            PathScope scope(m_Ctx, "states");
            // The states must be complete before "defaultState" and "transitions" are read, since
            // both look them up by name. The order of the keys in the file does not matter.
            ok = EachItem(j["states"], [&](const Json& s, size_t) { return ReadState(s, layer); }) && ok;
            if (ok && layer.states.empty())
                return Fail("a layer has at least one state");
        }
        if (j.contains("defaultState"))
        {
            std::string name;
            if (ReadString(j, "defaultState", name, m_Ctx))
            {
                layer.defaultState = layer.FindState(name);
                if (layer.defaultState < 0)
                {
                    PathScope scope(m_Ctx, "defaultState");
                    ok = Fail("no state of this layer is called " + Quote(name));
                }
            }
            else
                ok = false;
        }
        if (j.contains("transitions"))
        {
            PathScope scope(m_Ctx, "transitions");
            ok =
                EachItem(j["transitions"], [&](const Json& t, size_t) { return ReadTransition(t, layer); }) &&
                ok;
        }
        // A layer with problems is added too; Read drops the whole controller in that case, so it
        // never gets to play.
        m_Out.m_Layers.push_back(std::move(layer));
        return ok;
    }

    bool ReadState(const Json& j, AnimatorLayer& layer)
    {
        bool ok = CheckKeys(j, {"name", "clip", "speed", "speedParameter", "cycleOffsetParameter"}, m_Ctx);
        AnimatorState state;
        if (!ReadName(j, state.name))
            return false;
        // ReadStateName takes this name in "from" to mean every state, so a real state called that
        // could not be told apart there.
        if (state.name == kAnyState)
            return NameProblem(std::string("\"") + kAnyState + "\" is the name of every state; pick another");
        if (layer.FindState(state.name) >= 0)
            return NameProblem("a second state of this layer is called " + Quote(state.name));
        // A speed of 0 is valid and holds the state at its start time.
        if (j.contains("speed") && ReadNumber(j, "speed", state.speed, m_Ctx) && state.speed < 0.0f)
        {
            PathScope scope(m_Ctx, "speed");
            ok = Fail("a speed is 0 or more (clips do not play backwards), found " + Number(state.speed));
        }
        ok = ReadFloatParameter(j, "speedParameter", state.speedParameter) && ok;
        ok = ReadFloatParameter(j, "cycleOffsetParameter", state.cycleOffsetParameter) && ok;
        if (j.contains("clip"))
        {
            std::string clipName;
            if (ReadString(j, "clip", clipName, m_Ctx))
            {
                // Without a clip source every named clip counts as not loaded. A state with no
                // "clip" key is valid and keeps a null clip, so users of `clip` must check it.
                state.clip = m_Clips ? m_Clips(clipName) : nullptr;
                if (!state.clip)
                {
                    PathScope scope(m_Ctx, "clip");
                    ok = Fail("clip " + Quote(clipName) + " did not load");
                }
            }
            else
                ok = false;
        }
        // Added in spite of problems, so that transitions naming this state still find it and the
        // log shows only the real cause.
        layer.states.push_back(std::move(state));
        return ok;
    }

    // ---- Transitions
    // ---------------------------------------------------------------------------------------

    bool ReadTransition(const Json& j, AnimatorLayer& layer)
    {
        bool ok = CheckKeys(j, {"from", "to", "conditions", "atClipEnd", "duration"}, m_Ctx);
        AnimatorTransition t;
        int from = -1;
        bool fromAny = false;
        // Only "from" may name the any state. For "to" the flag is passed along but cannot change,
        // and the any-state name is reported as an unknown state. When "from" fails, "to" is not
        // looked at.
        if (!ReadStateName(j, "from", layer, true, from, fromAny) ||
            !ReadStateName(j, "to", layer, false, t.to, fromAny))
            return false;
        if (j.contains("atClipEnd"))
            ok = ReadBool(j, "atClipEnd", t.atClipEnd, m_Ctx) && ok;
        if (j.contains("duration") && ReadNumber(j, "duration", t.duration, m_Ctx) && t.duration < 0.0f)
        {
            PathScope scope(m_Ctx, "duration");
            ok = Fail("a duration is 0 or more seconds, found " + Number(t.duration));
        }
        if (j.contains("conditions"))
        {
            PathScope scope(m_Ctx, "conditions");
            ok = EachItem(j["conditions"], [&](const Json& c, size_t) { return ReadCondition(c, t); }) && ok;
        }
        // Asked only while all went well: a condition that failed to read also leaves the list
        // empty, and this message would then mislead.
        if (ok && t.conditions.empty() && !t.atClipEnd)
            return Fail(
                "a transition needs \"conditions\", \"atClipEnd\" or both (it would fire every frame)");
        if (!ok)
            return false;
        // Appending keeps the file's order, and that order is the priority, since playback takes
        // the first transition that fits. For an any-state transition `from` is still -1 and must
        // not be used as an index.
        if (fromAny)
            layer.anyStateTransitions.push_back(std::move(t));
        else
            layer.states[static_cast<size_t>(from)].transitions.push_back(std::move(t));
        return true;
    }

    bool ReadStateName(const Json& j, const char* key, const AnimatorLayer& layer, bool mayBeAny, int& out,
                       bool& any)
    {
        if (!j.contains(key))
            return Fail(std::string("\"") + key + "\" is missing");
        std::string name;
        if (!ReadString(j, key, name, m_Ctx))
            return false;
        PathScope scope(m_Ctx, key);
        if (mayBeAny && name == kAnyState)
        {
            any = true;
            return true;
        }
        // The lookup covers this layer alone, so a transition cannot lead into another layer.
        out = layer.FindState(name);
        if (out < 0)
            return Fail("no state of this layer is called " + Quote(name));
        return true;
    }

    bool ReadCondition(const Json& j, AnimatorTransition& t)
    {
        if (!CheckKeys(j, {"parameter", "is", "greater", "less"}, m_Ctx))
            return false;
        AnimatorCondition c;
        std::string name;
        if (!j.contains("parameter"))
            return Fail("\"parameter\" is missing");
        if (!ReadString(j, "parameter", name, m_Ctx))
            return false;
        c.parameter = m_Out.FindParameter(name);
        if (c.parameter < 0)
        {
            PathScope scope(m_Ctx, "parameter");
            return Fail("no parameter is called " + Quote(name));
        }
        // Exactly one test per condition: {"greater": 1, "less": 3} counts 2 and is refused. Such
        // a range is written as two conditions on the same parameter, which must both hold.
        int tests = int(j.contains("is")) + int(j.contains("greater")) + int(j.contains("less"));
        if (tests != 1)
            return Fail("a condition has one test: \"is\" (bools), \"greater\" or \"less\" (floats)");
        bool isBool =
            m_Out.m_Parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Bool;
        // The test has to match the parameter's type, so a float is never compared with exactly 0
        // and a bool never with a threshold.
        if (j.contains("is"))
        {
            if (!isBool)
                return Fail(Quote(name) + " is a float: test it with \"greater\" or \"less\"");
            bool value = false;
            if (!ReadBool(j, "is", value, m_Ctx))
                return false;
            c.mode = value ? AnimatorConditionMode::IsTrue : AnimatorConditionMode::IsFalse;
        }
        else
        {
            const char* key = j.contains("greater") ? "greater" : "less";
            if (isBool)
                return Fail(Quote(name) + " is a bool: test it with \"is\"");
            if (!ReadNumber(j, key, c.threshold, m_Ctx))
                return false;
            c.mode = j.contains("greater") ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
        }
        t.conditions.push_back(c);
        return true;
    }

    // References to the arguments of Read: a reader must not outlive that call.
    AnimatorController& m_Out;
    ReadContext& m_Ctx;
    const ClipSource& m_Clips;
};

std::shared_ptr<AnimatorController> AnimatorController::Read(const Json& document, const std::string& name,
                                                             ReadContext& ctx, const ClipSource& clips)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->SetName(name);
    Reader reader(*controller, ctx, clips);
    // The context is asked as well, because some branches, such as a "weight" whose number cannot
    // be read, leave the reader's own result true.
    if (!reader.Run(document) || !ctx.Ok())
        return nullptr;
    // Runs once, on the finished layers: a second run would append each state's channels to
    // `trackChannels` again.
    controller->BuildChannels();
    return controller;
}

void AnimatorController::BuildChannels()
{
    // Gives the index of a target path, adding the path when it is new. Paths and channel rows
    // grow together, so one index serves both lists.
    auto targetOf = [this](const std::string& path)
    {
        for (size_t i = 0; i < m_TargetPaths.size(); ++i)
            if (m_TargetPaths[i] == path)
                return static_cast<int>(i);
        m_TargetPaths.push_back(path);
        std::array<int, kAnimatedPropertyCount> none;
        // -1 marks a property of this target that no track has claimed yet.
        none.fill(-1);
        m_TargetChannels.push_back(none);
        return static_cast<int>(m_TargetPaths.size() - 1);
    };
    for (auto& layer : m_Layers)
    {
        auto anyAtClipEnd = [](const std::vector<AnimatorTransition>& list)
        {
            for (const auto& t : list)
                if (t.atClipEnd)
                    return true;
            return false;
        };
        for (auto& state : layer.states)
        {
            // Any-state transitions count for every state of the layer. Playback skips its search
            // when this is false, so a flag left false would keep the state from ever being left
            // by a transition.
            state.hasTransitions = !state.transitions.empty() || !layer.anyStateTransitions.empty();
            state.hasClipEndTransitions =
                anyAtClipEnd(state.transitions) || anyAtClipEnd(layer.anyStateTransitions);
            // The flags above are set first, because a state without a clip can still have
            // transitions.
            if (!state.clip)
                continue;
            for (const auto& track : state.clip->Tracks())
            {
                int target = targetOf(track.path);
                // Taken after targetOf, which may grow m_TargetChannels and would leave an earlier
                // reference dangling.
                int& channel =
                    m_TargetChannels[static_cast<size_t>(target)][static_cast<size_t>(track.property)];
                if (channel < 0)
                {
                    // One channel per pair of path and property, shared by all states and layers.
                    // If one clip animates Active on "Door", that becomes target 0, channel 0; a
                    // second clip with Active on "Door" and "Lamp" reuses channel 0 and adds
                    // target 1, channel 1, so its state lists {0, 1}.
                    channel = static_cast<int>(m_Channels.size());
                    m_Channels.push_back({target, track.property});
                }
                // One entry per track, in the order of the clip's tracks, so the same index fits
                // both lists.
                state.trackChannels.push_back(channel);
                // Set once any track in any layer drives the Active property, and not cleared
                // again here.
                m_AnimatesActivity = m_AnimatesActivity || track.property == AnimatedProperty::Active;
            }
        }
    }
}
} // namespace platform
