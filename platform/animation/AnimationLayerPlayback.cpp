// AnimationLayerPlayback: transitions, clocks and events of one layer.
#include "platform/animation/AnimationLayerPlayback.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
constexpr int kMaxCyclesPerStep = 16;
constexpr int kRootSamplesPerCycle = 8;
constexpr int kMaxRootSamples = 16;
// Cycle counts stop here: far past any real run, and far enough below the 64-bit limit to keep counting.
constexpr std::int64_t kMaxLoops = std::int64_t(1) << 62;

// `loops` plus a whole number of cycles that may be huge (a wild speed), kept within kMaxLoops.
std::int64_t AddCycles(std::int64_t loops, double cycles)
{
    if (!(cycles < static_cast<double>(kMaxLoops - loops)))
        return kMaxLoops;
    return loops + static_cast<std::int64_t>(std::max(cycles, 0.0));
}

// Events of `clip` with from < time <= to (from <= time when `inclusive`), in time order.
void CollectEvents(const AnimationClip& clip, double from, double to, bool inclusive,
                   std::vector<FiredAnimationEvent>& out)
{
    for (const AnimationEvent& e : clip.Events())
    {
        double t = e.time;
        if (t > to)
            break;
        if (t < from || (!inclusive && t == from))
            continue;
        out.push_back({&e, &clip});
    }
}
} // namespace

void AnimationLayerPlayback::Reset(const AnimatorLayer& layer)
{
    Play(layer.defaultState);
    m_Weight = layer.defaultWeight;
}

void AnimationLayerPlayback::Play(int state)
{
    m_Current = Clock{};
    m_Current.state = state;
    m_Fading = Clock{};
    m_Blending = false;
    m_Share = 1.0f;
    m_Entered = true;
}

bool AnimationLayerPlayback::TakeEnteredState()
{
    bool entered = m_Entered;
    m_Entered = false;
    return entered;
}

double AnimationLayerPlayback::NormalizedTime(const AnimatorLayer& layer) const
{
    const AnimatorState& state = layer.states[static_cast<size_t>(m_Current.state)];
    return static_cast<double>(m_Current.loops) + m_Current.time / state.Length();
}

float AnimationLayerPlayback::Speed(const AnimatorState& state, const float* parameters)
{
    float speed = state.speed;
    if (state.speedParameter >= 0)
        speed *= parameters[state.speedParameter];
    // Clips do not play backwards; a negative (or NaN) factor stops the state instead.
    return speed > 0.0f ? speed : 0.0f;
}

bool AnimationLayerPlayback::AtClipEnd(const Clock& clock, const AnimatorState& state)
{
    return !clock.fresh && clock.time >= state.Length();
}

const AnimatorTransition* AnimationLayerPlayback::FindTransition(const AnimatorLayer& layer,
                                                                 const float* parameters,
                                                                 bool clipEndOnly) const
{
    const AnimatorState& current = layer.states[static_cast<size_t>(m_Current.state)];
    auto fits = [&](const AnimatorTransition& t, bool fromAnyState)
    {
        // "Any State" never re-enters the state it leads to: a bool that stays set would restart it every
        // step.
        if (fromAnyState && t.to == m_Current.state)
            return false;
        if (clipEndOnly && !t.atClipEnd)
            return false;
        if (!clipEndOnly && t.atClipEnd && !AtClipEnd(m_Current, current))
            return false;
        return t.ConditionsHold(parameters);
    };
    for (const auto& t : layer.anyStateTransitions)
        if (fits(t, true))
            return &t;
    if (m_Blending)
        return nullptr;
    for (const auto& t : current.transitions)
        if (fits(t, false))
            return &t;
    return nullptr;
}

void AnimationLayerPlayback::Begin(const AnimatorTransition& transition, bool leftAtClipEnd)
{
    m_Blending = transition.duration > 0.0f;
    if (m_Blending)
    {
        m_Fading = m_Current;
        m_Fading.frozen = leftAtClipEnd;
        m_BlendElapsed = 0.0;
        m_BlendDuration = transition.duration;
    }
    m_Current = Clock{};
    m_Current.state = transition.to;
    m_Entered = true;
}

void AnimationLayerPlayback::Step(const AnimatorLayer& layer, const float* parameters, float deltaTime,
                                  bool wantRootMotion, std::vector<FiredAnimationEvent>& events)
{
    m_WantRoot = wantRootMotion;
    m_RootDisplacement = Vector3::Zero();
    m_RootShare = 0.0f;
    double remaining = deltaTime > 0.0f ? deltaTime : 0.0;

    if (!layer.states[static_cast<size_t>(m_Current.state)].hasTransitions)
    {
        // Most states of most layers never leave on their own: skip the searches.
    }
    else if (const AnimatorTransition* t = FindTransition(layer, parameters, false))
        Begin(*t, t->atClipEnd);

    // A clip-end transition is taken at the clip's end, so the next state gets the rest of the step.
    if (!m_Blending)
    {
        const AnimatorState& state = layer.states[static_cast<size_t>(m_Current.state)];
        float speed = Speed(state, parameters);
        const AnimatorTransition* atEnd =
            speed > 0.0f && state.hasClipEndTransitions ? FindTransition(layer, parameters, true) : nullptr;
        if (atEnd)
        {
            Start(m_Current, state, parameters);
            double untilEnd = std::max(state.Length() - m_Current.time, 0.0) / speed;
            if (untilEnd <= remaining)
            {
                FinishCycle(m_Current, state, parameters, events);
                remaining -= untilEnd;
                Begin(*atEnd, true);
            }
        }
    }

    double elapsed = m_BlendElapsed + remaining;
    m_Share = m_Blending ? static_cast<float>(std::clamp(elapsed / m_BlendDuration, 0.0, 1.0)) : 1.0f;
    if (m_Blending)
    {
        const AnimatorState& fading = layer.states[static_cast<size_t>(m_Fading.state)];
        Advance(m_Fading, fading, remaining * Speed(fading, parameters), 1.0f - m_Share, parameters, events);
    }
    const AnimatorState& current = layer.states[static_cast<size_t>(m_Current.state)];
    Advance(m_Current, current, remaining * Speed(current, parameters), m_Share, parameters, events);
    if (m_Blending)
    {
        m_BlendElapsed = elapsed;
        if (elapsed >= m_BlendDuration)
        {
            m_Blending = false;
            m_Share = 1.0f;
        }
    }

    auto hasRoot = [&](const Clock& c)
    {
        const AnimatorState& s = layer.states[static_cast<size_t>(c.state)];
        return s.clip && s.clip->HasRootMotion();
    };
    if (hasRoot(m_Current))
        m_RootShare += m_Share;
    if (m_Blending && hasRoot(m_Fading))
        m_RootShare += 1.0f - m_Share;
}

void AnimationLayerPlayback::Start(Clock& clock, const AnimatorState& state, const float* parameters) const
{
    if (clock.placed)
        return;
    clock.placed = true;
    if (state.cycleOffsetParameter < 0)
        return;
    double offset = parameters[state.cycleOffsetParameter];
    if (!std::isfinite(offset))
        return;
    // A looping clip wraps the offset into one cycle; any other starts somewhere between its ends.
    double fraction = state.IsLooping() ? offset - std::floor(offset) : std::clamp(offset, 0.0, 1.0);
    clock.time = fraction * state.Length();
}

void AnimationLayerPlayback::Advance(Clock& clock, const AnimatorState& state, double clipSeconds,
                                     float rootWeight, const float* parameters,
                                     std::vector<FiredAnimationEvent>& events)
{
    if (clock.frozen)
        return;
    Start(clock, state, parameters);
    bool inclusive = clock.fresh;
    clock.fresh = false;
    const AnimationClip* clip = state.clip.get();
    const double length = state.Length();
    // A step too long to count (an infinite speed) plays as no time at all rather than an endless wrap.
    if (!(clipSeconds > 0.0) || !std::isfinite(clipSeconds))
        clipSeconds = 0.0;

    if (!state.IsLooping())
    {
        double from = std::min(clock.time, length);
        double to = std::min(clock.time + clipSeconds, length);
        if (clip && !clip->Events().empty())
            CollectEvents(*clip, from, to, inclusive, events);
        if (m_WantRoot)
            AddRootMotion(state, from, to - from, rootWeight);
        clock.time += clipSeconds;
        return;
    }

    // A cycle that ended exactly on the clip's end rests there until time moves on.
    if (clipSeconds > 0.0 && clock.time >= length)
    {
        clock.time = 0.0;
        ++clock.loops;
        inclusive = true;
    }
    double remaining = clipSeconds;
    if (remaining > length * kMaxCyclesPerStep)
    {
        double skipped = std::floor(remaining / length) - kMaxCyclesPerStep;
        clock.loops = AddCycles(clock.loops, skipped);
        // What rounding leaves of a huge step stays within the cycles that are played.
        remaining = std::clamp(remaining - skipped * length, 0.0, length * (kMaxCyclesPerStep + 1));
    }
    while (true)
    {
        double end = clock.time + remaining;
        if (end <= length)
        {
            if (clip && !clip->Events().empty())
                CollectEvents(*clip, clock.time, end, inclusive, events);
            if (m_WantRoot)
                AddRootMotion(state, clock.time, remaining, rootWeight);
            clock.time = end;
            return;
        }
        if (clip)
            CollectEvents(*clip, clock.time, length, inclusive, events);
        if (m_WantRoot)
            AddRootMotion(state, clock.time, length - clock.time, rootWeight);
        remaining -= length - clock.time;
        clock.time = 0.0;
        ++clock.loops;
        inclusive = true;
    }
}

void AnimationLayerPlayback::FinishCycle(Clock& clock, const AnimatorState& state, const float* parameters,
                                         std::vector<FiredAnimationEvent>& events)
{
    Start(clock, state, parameters);
    bool inclusive = clock.fresh;
    clock.fresh = false;
    const double length = state.Length();
    if (clock.time >= length)
        return;
    if (state.clip)
        CollectEvents(*state.clip, clock.time, length, inclusive, events);
    if (m_WantRoot)
        AddRootMotion(state, clock.time, length - clock.time, 1.0f);
    clock.time = length;
}

void AnimationLayerPlayback::AddRootMotion(const AnimatorState& state, double from, double clipSeconds,
                                           float weight)
{
    if (!state.clip || !state.clip->HasRootMotion() || clipSeconds <= 0.0 || weight <= 0.0f)
        return;
    // Midpoint samples, a few per cycle, so a curved velocity integrates well even over a long step.
    const double length = state.Length();
    double wanted = std::ceil(clipSeconds / (length / kRootSamplesPerCycle));
    int samples = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(kMaxRootSamples)));
    double h = clipSeconds / samples;
    Vector3 sum;
    for (int i = 0; i < samples; ++i)
    {
        double t = from + (i + 0.5) * h;
        t = state.IsLooping() ? std::fmod(t, length) : std::min(t, length);
        sum += state.clip->RootVelocity(static_cast<float>(t));
    }
    m_RootDisplacement += sum * static_cast<float>(h * weight);
}
} // namespace platform
