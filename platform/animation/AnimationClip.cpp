// AnimationClip: reading clip files, and the root-motion velocity.
#include "platform/animation/AnimationClip.h"

#include "platform/animation/AnimationJson.h"
#include "platform/log/Excerpt.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
using namespace AnimationJson;

// Turns a JSON document into a clip and gathers problems in `ctx` as it goes, reading on past many
// mistakes so that one run can report several. The tracks, events and root motion are read first;
// duplicates, the length and the event times are checked afterwards, because the default length
// comes from the tracks and events. The clip is handed out only at the end, so a half-read one
// never leaves Read. The setters build clips in code without those checks, but share the sorted
// insertion of events.
constexpr float kShortestLength = 1e-3f; // seconds; shorter clips would wrap thousands of times a frame

// Indexed by AnimatedProperty and cast back by ParseAnimatedProperty, so the order must match the
// enum exactly. A name left out would leave a null pointer at the end.
constexpr const char* kPropertyNames[kAnimatedPropertyCount] = {
    "localPosition.x", "localPosition.y", "localPosition.z", "localRotation.x", "localRotation.y",
    "localRotation.z", "localScale.x",    "localScale.y",    "localScale.z",    "active",
};

// An absent "path" leaves the track's path empty, which means the controller's own object;
// "property" and "curve" are required.
bool ReadTrack(const Json& j, AnimationTrack& track, ReadContext& ctx)
{
    if (!j.is_object())
    {
        ctx.Problem(std::string("expected a track {\"path\", \"property\", \"curve\"}, found ") +
                    detail::JsonTypeName(j));
        return false;
    }
    bool ok = CheckKeys(j, {"path", "property", "curve"}, ctx);
    // The read stands left of `&& ok`, here and below, so it still runs and reports its problems
    // after an earlier failure.
    if (j.contains("path"))
        ok = ReadString(j, "path", track.path, ctx) && ok;
    if (!j.contains("property"))
    {
        Missing("property", ctx);
        ok = false;
    }
    else
    {
        std::string name;
        if (!ReadString(j, "property", name, ctx))
            ok = false;
        else if (!ParseAnimatedProperty(name, track.property))
        {
            PathScope scope(ctx, "property");
            ctx.Problem("unknown property \"" + name +
                        "\" (localPosition.x/y/z, localRotation.x/y/z, localScale.x/y/z or active)");
            ok = false;
        }
    }
    if (!j.contains("curve"))
    {
        Missing("curve", ctx);
        return false;
    }
    PathScope scope(ctx, "curve");
    if (!ReadAnimationCurve(j["curve"], track.curve, ctx))
        return false;
    if (track.curve.Empty())
    {
        ctx.Problem("a track needs at least one key");
        return false;
    }
    return ok;
}

// Fills `event` from one entry. The time is not checked against the clip here, since the length is
// not known yet.
bool ReadEvent(const Json& j, AnimationEvent& event, ReadContext& ctx)
{
    if (!j.is_object())
    {
        ctx.Problem(std::string("expected an event {\"time\", \"method\"}, found ") +
                    detail::JsonTypeName(j));
        return false;
    }
    bool ok = CheckKeys(j, {"time", "method", "int", "float", "string"}, ctx);
    if (!j.contains("time"))
    {
        Missing("time", ctx);
        ok = false;
    }
    else
        ok = ReadNumber(j, "time", event.time, ctx) && ok;
    if (!j.contains("method"))
    {
        Missing("method", ctx);
        ok = false;
    }
    else if (ReadString(j, "method", event.method, ctx) && event.method.empty())
    {
        PathScope scope(ctx, "method");
        ctx.Problem("the method name is empty");
        ok = false;
    }
    // Counts the argument keys present: {"int": 2, "string": "x"} gives 2 and is refused. With
    // none, the argument keeps its default.
    int arguments = int(j.contains("int")) + int(j.contains("float")) + int(j.contains("string"));
    if (arguments > 1)
    {
        ctx.Problem("an event takes one argument at most (\"int\", \"float\" or \"string\")");
        return false;
    }
    if (j.contains("int"))
    {
        PathScope scope(ctx, "int");
        int value = 0;
        // The codec reports into a context of its own, so only the message below, which names the
        // type found, reaches the caller.
        ReadContext probe(ctx.File());
        FieldCodec<int>::Read(j["int"], value, probe);
        if (!probe.Ok())
        {
            ctx.Problem(std::string("expected a 32-bit integer, found ") + detail::JsonTypeName(j["int"]));
            return false;
        }
        // The static type of `value` picks what the argument holds: an int stays an int and is not
        // turned into a float.
        event.argument = value;
    }
    else if (j.contains("float"))
    {
        float value = 0.0f;
        if (!ReadNumber(j, "float", value, ctx))
            return false;
        event.argument = value;
    }
    else if (j.contains("string"))
    {
        std::string value;
        if (!ReadString(j, "string", value, ctx))
            return false;
        event.argument = std::move(value);
    }
    return ok;
}

// Takes either a constant velocity or one curve per axis, and changes the clip only when the whole
// value was read well.
bool ReadRootMotion(const Json& j, AnimationClip& clip, ReadContext& ctx)
{
    if (j.is_array())
    {
        Vector3 velocity;
        // A wrong shape and a value that is not finite end in the same message, so the codec's own
        // report is kept apart.
        ReadContext probe(ctx.File());
        FieldCodec<Vector3>::Read(j, velocity, probe);
        if (!probe.Ok() || !std::isfinite(velocity.x) || !std::isfinite(velocity.y) ||
            !std::isfinite(velocity.z))
        {
            ctx.Problem("expected a velocity [x, y, z] or {\"x\": <curve>, \"y\": <curve>, \"z\": <curve>}");
            return false;
        }
        clip.SetRootMotion(velocity);
        return true;
    }
    if (!j.is_object())
    {
        ctx.Problem(
            std::string(
                "expected a velocity [x, y, z] or {\"x\": <curve>, \"y\": <curve>, \"z\": <curve>}, found ") +
            detail::JsonTypeName(j));
        return false;
    }
    bool ok = CheckKeys(j, {"x", "y", "z"}, ctx);
    AnimationCurve axes[3];
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
    {
        // A missing axis keeps its empty curve, which counts as 0 along that axis.
        if (!j.contains(names[i]))
            continue;
        PathScope scope(ctx, names[i]);
        ok = ReadAnimationCurve(j[names[i]], axes[i], ctx) && ok;
    }
    if (ok)
        clip.SetRootMotion(std::move(axes[0]), std::move(axes[1]), std::move(axes[2]));
    return ok;
}

// Reads the array under `key` with `readOne`. An absent key is valid and leaves `out` as it was.
// On failure `out` can hold half-read items, so the caller must throw it away.
template <class T, class F>
bool ReadList(const Json& document, const char* key, std::vector<T>& out, ReadContext& ctx, F&& readOne)
{
    if (!document.contains(key))
        return true;
    PathScope scope(ctx, key);
    const Json& list = document[key];
    if (!list.is_array())
    {
        ctx.Problem(std::string("expected an array, found ") + detail::JsonTypeName(list));
        return false;
    }
    bool ok = true;
    // Sized up front so that out[i] belongs to list[i] even when some items fail; messages such as
    // "tracks[3]" then match the file.
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        PathScope item(ctx, "[" + std::to_string(i) + "]");
        ok = readOne(list[i], out[i], ctx) && ok;
    }
    return ok;
}

// Two tracks on the same property of the same object would fight; the second is a mistake.
bool CheckDuplicateTracks(const std::vector<AnimationTrack>& tracks, ReadContext& ctx)
{
    bool ok = true;
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        // Looks only at earlier tracks and stops at the first match, so each repeat is reported
        // once: of three equal tracks, tracks[1] and tracks[2] are both reported against
        // tracks[0].
        for (size_t k = 0; k < i; ++k)
        {
            if (tracks[k].path != tracks[i].path || tracks[k].property != tracks[i].property)
                continue;
            ctx.Problem("tracks[" + std::to_string(i) + "]",
                        "animates " + Quote(tracks[i].path) + " " + AnimatedPropertyName(tracks[i].property) +
                            " again (as tracks[" + std::to_string(k) + "] does)");
            ok = false;
            break;
        }
    }
    return ok;
}

// Starts at 0, so negative times never win. Keys ending at 0.8 and an event at 1.2 give 1.2; no
// tracks and no events give 0, which Read then refuses unless "length" is given.
float LatestTime(const std::vector<AnimationTrack>& tracks, const std::vector<AnimationEvent>& events)
{
    float latest = 0.0f;
    for (const auto& t : tracks)
        latest = std::max(latest, t.curve.EndTime());
    for (const auto& e : events)
        latest = std::max(latest, e.time);
    return latest;
}
} // namespace

// No range check: `property` must be one of the enum's ten values.
const char* AnimatedPropertyName(AnimatedProperty property)
{
    return kPropertyNames[static_cast<int>(property)];
}

// Needs an exact match, case included; `out` is untouched when false is returned.
bool ParseAnimatedProperty(const std::string& name, AnimatedProperty& out)
{
    for (int i = 0; i < kAnimatedPropertyCount; ++i)
    {
        if (name == kPropertyNames[i])
        {
            out = static_cast<AnimatedProperty>(i);
            return true;
        }
    }
    return false;
}

Vector3 AnimationClip::RootVelocity(float time) const
{
    if (!m_HasRootMotion)
        return Vector3::Zero();
    return {m_RootX.Evaluate(time), m_RootY.Evaluate(time), m_RootZ.Evaluate(time)};
}

// The finite test is needed because std::max would pass a NaN through; NaN and infinity both
// become the shortest length.
void AnimationClip::SetLength(float seconds)
{
    m_Length = std::isfinite(seconds) ? std::max(seconds, kShortestLength) : kShortestLength;
}

// upper_bound finds the place after events of equal time: adding 0.5 to 0.2, 0.5, 0.9 inserts at
// index 2. Inserting may move the stored events, so pointers into Events() do not survive it.
void AnimationClip::AddEvent(AnimationEvent event)
{
    auto at = std::upper_bound(m_Events.begin(), m_Events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    m_Events.insert(at, std::move(event));
}

// One key at time 0 per axis stands for a constant velocity.
void AnimationClip::SetRootMotion(Vector3 velocity)
{
    SetRootMotion(AnimationCurve({{0.0f, velocity.x}}), AnimationCurve({{0.0f, velocity.y}}),
                  AnimationCurve({{0.0f, velocity.z}}));
}

// Marks the clip as having root motion even when all three curves are empty.
void AnimationClip::SetRootMotion(AnimationCurve x, AnimationCurve y, AnimationCurve z)
{
    m_HasRootMotion = true;
    m_RootX = std::move(x);
    m_RootY = std::move(y);
    m_RootZ = std::move(z);
}

std::shared_ptr<AnimationClip> AnimationClip::Read(const Json& document, const std::string& name,
                                                   ReadContext& ctx)
{
    if (!document.is_object())
    {
        ctx.Problem(std::string("expected a clip {\"length\", \"loop\", \"tracks\", \"events\"}, found ") +
                    detail::JsonTypeName(document));
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->SetName(name);
    bool ok = CheckKeys(document, {"length", "loop", "tracks", "events", "rootMotion"}, ctx);
    if (document.contains("loop"))
        ok = ReadBool(document, "loop", clip->m_Loop, ctx) && ok;
    ok = ReadList(document, "tracks", clip->m_Tracks, ctx, ReadTrack) && ok;
    // Kept apart from the clip until the end, so the messages below can use the file's indices
    // before AddEvent sorts the events.
    std::vector<AnimationEvent> events;
    ok = ReadList(document, "events", events, ctx, ReadEvent) && ok;
    if (document.contains("rootMotion"))
    {
        PathScope scope(ctx, "rootMotion");
        ok = ReadRootMotion(document["rootMotion"], *clip, ctx) && ok;
    }
    ok = CheckDuplicateTracks(clip->m_Tracks, ctx) && ok;

    // Only a default: "length" replaces it and may be shorter than the last key, but not than the
    // last event.
    float length = LatestTime(clip->m_Tracks, events);
    if (document.contains("length"))
        ok = ReadNumber(document, "length", length, ctx) && ok;
    if (ok && length < kShortestLength)
    {
        ctx.Problem("length",
                    "a clip lasts at least " + Number(kShortestLength) + " s; give \"length\" in seconds");
        ok = false;
    }
    // Both ends count as inside: with length 1.2, an event at 1.2 passes and one at 1.3 is
    // refused. The loop ends at the first bad event.
    for (size_t i = 0; ok && i < events.size(); ++i)
    {
        if (events[i].time >= 0.0f && events[i].time <= length)
            continue;
        ctx.Problem("events[" + std::to_string(i) + "].time", "time " + Number(events[i].time) +
                                                                  " lies outside the clip (0 to " +
                                                                  Number(length) + ")");
        ok = false;
    }
    if (!ok)
        return nullptr;
    clip->m_Length = length;
    for (auto& e : events)
        clip->AddEvent(std::move(e));
    return clip;
}
} // namespace platform
