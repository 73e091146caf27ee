// AnimationCurve: a float-to-float curve of keyframes with tangents, for clips and for configured fields.
#pragma once

#include "platform/object/Serialization.h"

#include <vector>

namespace platform
{
// One key: the curve passes through `value` at `time`; the tangents are slopes (value per second) on
// either side of it. An infinite tangent (set in code; files hold finite numbers) makes the segment beside
// it hold the earlier key's value.
struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr bool operator==(const Keyframe&) const = default;
};

// Between two keys the curve is the cubic Hermite spline of their values and tangents. Before the first
// key it holds the first value, after the last the last value; one key is a constant and no key reads 0.
class AnimationCurve
{
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time (keys at equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // `value` from t0 to t1 (and, being clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    // The value of the last key at or before `time` (the first key's before it): for on/off tracks.
    float EvaluateStep(float time) const;

    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    size_t KeyCount() const { return m_Keys.size(); }
    bool Empty() const { return m_Keys.empty(); }
    // 0 for a curve without keys.
    float StartTime() const { return m_Keys.empty() ? 0.0f : m_Keys.front().time; }
    float EndTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }
    // Inserts after any key at the same time.
    void AddKey(Keyframe key);

    bool operator==(const AnimationCurve& other) const { return m_Keys == other.m_Keys; }

private:
    // The cubic of the segment that starts at each key, in powers of the segment's own time s in [0, 1].
    struct Segment
    {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
        float inverseLength = 0.0f;
    };
    void BuildSegments();

    std::vector<Keyframe> m_Keys;
    std::vector<Segment> m_Segments; // one per key but the last
};

// The stored forms of a curve:
//   {"keys": [[time, value, inTangent, outTangent], ...]}   explicit tangents
//   {"keys": [[time, value], ...]} or just [[time, value], ...]
// Keys written as [time, value] get smooth tangents: the slope through their two neighbours (the one
// neighbour's at either end), flat where the key is a peak or a dip, and limited so that the curve never
// overshoots between keys that rise (or fall) monotonically. Both forms may be mixed in one curve.
// Problems go to `ctx` at its current path; `out` is left alone then. Returns whether it was read.
bool ReadAnimationCurve(const Json& j, AnimationCurve& out, ReadContext& ctx);
// Always the explicit form, so a write and a read give back the same curve.
Json WriteAnimationCurve(const AnimationCurve& curve);

template <> struct FieldCodec<AnimationCurve>
{
    static void Read(const Json& j, AnimationCurve& v, ReadContext& ctx) { ReadAnimationCurve(j, v, ctx); }
    static Json Write(const AnimationCurve& v, WriteContext&) { return WriteAnimationCurve(v); }
    static void Copy(const AnimationCurve& s, AnimationCurve& d, CopyContext&) { d = s; }
};
} // namespace platform
