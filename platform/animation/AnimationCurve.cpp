// AnimationCurve: Hermite evaluation, the helpers and the stored forms.
#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform
{
namespace
{
// Evaluates keyframed curves and converts them to and from JSON. Keys are kept sorted by time, and
// BuildSegments turns each neighbouring pair into cubic coefficients, so it must run again
// whenever the keys change. Evaluate and EvaluateStep find their place by binary search and depend
// on that order. Reading gathers problems in the context, sorts the keys, works out omitted
// tangents from their neighbours, and hands over a curve only when the whole input was valid.
bool KeyBefore(const Keyframe& a, const Keyframe& b)
{
    return a.time < b.time;
}

// Keys at the same time give 0 here, not a division by zero, and so a flat tangent next to a jump.
float Slope(const Keyframe& a, const Keyframe& b)
{
    float dt = b.time - a.time;
    return dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
}

// The smooth tangent at key i (see the header): the neighbours' chord, flat at peaks and dips, and
// never more than three times either side's slope, which keeps monotonic runs from overshooting.
float SmoothTangent(const std::vector<Keyframe>& keys, size_t i)
{
    const size_t n = keys.size();
    if (n < 2)
        return 0.0f;
    if (i == 0)
        return Slope(keys[0], keys[1]);
    if (i == n - 1)
        return Slope(keys[n - 2], keys[n - 1]);
    float before = Slope(keys[i - 1], keys[i]);
    float after = Slope(keys[i], keys[i + 1]);
    // Slopes of opposite sign mean a peak or dip, and a zero slope means a level stretch; both get
    // a flat tangent.
    if (before * after <= 0.0f)
        return 0.0f;
    float chord = Slope(keys[i - 1], keys[i + 1]);
    // For values 0, 1, 11 at times 0, 1, 2 the slopes are 1 and 10 and the chord is 5.5; the limit
    // is 3 * 1, so the tangent is 3.
    float limit = 3.0f * std::min(std::fabs(before), std::fabs(after));
    return std::clamp(chord, -limit, limit);
}

const char* kCurveForm =
    "a curve: {\"keys\": [[time, value, inTangent, outTangent], ...]} or [[time, value], ...]";
const char* kKeyForm = "[time, value] or [time, value, inTangent, outTangent]";

// One key; `smooth` tells whether its tangents are to be computed.
bool ReadKey(const Json& j, Keyframe& key, bool& smooth, ReadContext& ctx)
{
    if (!j.is_array())
    {
        ctx.Problem(std::string("expected ") + kKeyForm + ", found " + detail::JsonTypeName(j));
        return false;
    }
    if (j.size() != 2 && j.size() != 4)
    {
        ctx.Problem(std::string("expected ") + kKeyForm + ", found " + std::to_string(j.size()) + " numbers");
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i)
    {
        if (!j[i].is_number())
        {
            ctx.Problem(std::string("expected ") + kKeyForm + ", element " + std::to_string(i) + " is " +
                        detail::JsonTypeName(j[i]));
            return false;
        }
    }
    // Same order as the numbers in the stored key; a key of two numbers fills only the first two.
    float* parts[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    bool fits = true;
    for (size_t i = 0; i < j.size(); ++i)
    {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        // The conversion stands left of && so that the later numbers are still checked after one
        // failed.
        fits = detail::NumberToFloat(j[i], *parts[i], ctx) && fits;
    }
    smooth = j.size() == 2;
    return fits;
}

// The `smooth` flag travels with its key through the sort, because tangents can be computed only
// once the neighbours are known. An empty array is valid and gives a curve without keys. On
// failure `out` is left alone.
bool ReadKeys(const Json& keys, AnimationCurve& out, ReadContext& ctx)
{
    if (!keys.is_array())
    {
        ctx.Problem(std::string("expected an array of keys ") + kKeyForm + ", found " +
                    detail::JsonTypeName(keys));
        return false;
    }
    struct Read
    {
        Keyframe key;
        bool smooth = false;
    };
    std::vector<Read> read(keys.size());
    bool ok = true;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        ok = ReadKey(keys[i], read[i].key, read[i].smooth, ctx) && ok;
    }
    if (!ok)
        return false;
    // Stable, so keys at the same time keep their stored order, which decides the value after a
    // jump.
    std::stable_sort(read.begin(), read.end(),
                     [](const Read& a, const Read& b) { return KeyBefore(a.key, b.key); });
    std::vector<Keyframe> sorted;
    sorted.reserve(read.size());
    for (const auto& r : read)
        sorted.push_back(r.key);
    for (size_t i = 0; i < read.size(); ++i)
    {
        if (!read[i].smooth)
            continue;
        // Tangents may be filled in place, since SmoothTangent reads only times and values.
        float tangent = SmoothTangent(sorted, i);
        sorted[i].inTangent = tangent;
        sorted[i].outTangent = tangent;
    }
    out = AnimationCurve(std::move(sorted));
    return true;
}
} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys))
{
    std::stable_sort(m_Keys.begin(), m_Keys.end(), KeyBefore);
    BuildSegments();
}

void AnimationCurve::BuildSegments()
{
    // The Hermite form h00 p0 + h10 m0 + h01 p1 + h11 m1, multiplied out once so evaluating costs a few
    // multiplications instead of the basis polynomials and a division.
    m_Segments.assign(m_Keys.empty() ? 0 : m_Keys.size() - 1, Segment{});
    for (size_t i = 0; i + 1 < m_Keys.size(); ++i)
    {
        const Keyframe& k0 = m_Keys[i];
        const Keyframe& k1 = m_Keys[i + 1];
        Segment& seg = m_Segments[i];
        float dt = k1.time - k0.time;
        // Set before the two early exits, so a skipped segment still has the value of its first
        // key.
        seg.d = k0.value;
        if (!(dt > 0.0f))
            continue;
        seg.inverseLength = 1.0f / dt;
        // An infinite tangent would turn the polynomial into NaN, as infinities of opposite sign
        // meet in it.
        if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
            continue;
        // Tangents are per unit of time while s runs from 0 to 1, so they are multiplied by the
        // length. From 0 to 1 with flat ends the result is a = -2, b = 3, c = 0, d = 0, which at s
        // = 0.25 gives 0.15625.
        float p0 = k0.value, p1 = k1.value, m0 = k0.outTangent * dt, m1 = k1.inTangent * dt;
        seg.a = 2.0f * p0 + m0 - 2.0f * p1 + m1;
        seg.b = -3.0f * p0 - 2.0f * m0 + 3.0f * p1 - m1;
        seg.c = m0;
    }
}

// With both tangents equal to the slope the cubic and square terms cancel, leaving a straight
// line. Equal times get slope 0 to avoid the division.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

// Inserts behind keys of the same time, as the constructor's stable sort would order them, then
// rebuilds the whole segment list; for many keys the constructor is cheaper.
void AnimationCurve::AddKey(Keyframe key)
{
    auto at = std::upper_bound(m_Keys.begin(), m_Keys.end(), key, KeyBefore);
    m_Keys.insert(at, key);
    BuildSegments();
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_Keys.empty())
        return 0.0f;
    const Keyframe& first = m_Keys.front();
    // Written as "not after the first key" so that a NaN time reads the first value too.
    if (!(time > first.time))
        return first.value;
    // Times outside the keys hold the end values. A single key is fully handled by these two
    // tests, so the search below has at least one segment.
    const Keyframe& last = m_Keys.back();
    if (time >= last.time)
        return last.value;

    auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The key before `next` lies at or before `time` and `next` strictly after it: a segment of length > 0.
    size_t i = static_cast<size_t>(next - m_Keys.begin()) - 1;
    const Segment& seg = m_Segments[i];
    // At time 1.5 between keys at 1 and 3, s is 0.5 * 0.5 = 0.25.
    float s = (time - m_Keys[i].time) * seg.inverseLength;
    return ((seg.a * s + seg.b) * s + seg.c) * s + seg.d;
}

// Holds the value of the latest key at or before the time, ignoring tangents; on a key's exact
// time that key already counts. Times before the first key read the first value.
float AnimationCurve::EvaluateStep(float time) const
{
    if (m_Keys.empty())
        return 0.0f;
    auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == m_Keys.begin())
        return m_Keys.front().value;
    return (next - 1)->value;
}

bool ReadAnimationCurve(const Json& j, AnimationCurve& out, ReadContext& ctx)
{
    if (j.is_array())
        return ReadKeys(j, out, ctx);
    if (!j.is_object())
    {
        ctx.Problem(std::string("expected ") + kCurveForm + ", found " + detail::JsonTypeName(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it)
    {
        if (it.key() == "keys")
            continue;
        PathScope scope(ctx, it.key());
        ctx.Problem("unknown key (a curve has only \"keys\")");
        // The loop goes on so that further unknown keys are reported as well.
        ok = false;
    }
    if (!j.contains("keys"))
    {
        ctx.Problem(std::string("expected ") + kCurveForm + ", \"keys\" is missing");
        return false;
    }
    PathScope scope(ctx, "keys");
    AnimationCurve read;
    // ReadKeys runs even if an unknown key was found, so its problems show up in the same pass.
    // Reading into a local keeps `out` unchanged on failure.
    if (!ReadKeys(j["keys"], read, ctx) || !ok)
        return false;
    out = std::move(read);
    return true;
}

// Writes four numbers per key, so reading the result back takes the tangents as stored and does
// not compute smooth ones.
Json WriteAnimationCurve(const AnimationCurve& curve)
{
    Json keys = Json::array();
    for (const Keyframe& k : curve.Keys())
        keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return Json{{"keys", keys}};
}
} // namespace platform
