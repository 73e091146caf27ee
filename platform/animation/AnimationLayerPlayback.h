// AnimationLayerPlayback: the clock of one layer of a controller: the state it plays, the state it fades
// out while a transition blends, the transitions it takes, and the clip events it passes.
#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace platform
{
// An event passed during a step; both pointers point into a clip that the controller asset keeps alive.
struct FiredAnimationEvent
{
    const AnimationEvent* event = nullptr;
    const AnimationClip* clip = nullptr;
};

// One step, in order:
// 1. Transitions: while no blend runs, those from "Any State" then the current state's, first match wins;
//    during a blend only "Any State" ones (an interrupted blend drops the state it was fading out). A
//    transition "atClipEnd" counts once the clip has reached its end.
// 2. Time: when a clip-end transition holds and the clip reaches its end within this step, the state plays
//    exactly to its end, the transition is taken there and the next state plays the rest of the step.
//    Then the current state advances, and the state being faded out too, unless it was left at its clip
//    end: that one holds its last pose (and fires nothing more) while it fades.
// Events fire for every clip time passed: (previous time, new time], plus the start time itself in the
// first step of a state; a looping clip passes its events once per cycle, at most 16 cycles a step.
// A looping clip that lands exactly on its end rests there and starts its next cycle in the next step.
class AnimationLayerPlayback
{
public:
    void Reset(const AnimatorLayer& layer);
    // Starts `state` from its beginning at once, ending any blend.
    void Play(int state);
    void Step(const AnimatorLayer& layer, const float* parameters, float deltaTime, bool wantRootMotion,
              std::vector<FiredAnimationEvent>& events);

    float Weight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }

    int CurrentState() const { return m_Current.state; }
    // -1 while no transition blends.
    int FadingState() const { return m_Blending ? m_Fading.state : -1; }
    bool IsInTransition() const { return m_Blending; }
    // The current state's share of the layer's pose: 1 unless a transition blends.
    float CurrentShare() const { return m_Share; }
    // Where the clips are sampled, in clip seconds.
    float CurrentSampleTime(const AnimatorLayer& layer) const { return SampleTime(m_Current, layer); }
    float FadingSampleTime(const AnimatorLayer& layer) const { return SampleTime(m_Fading, layer); }
    // Completed cycles plus the fraction of the current one (a clip that does not loop goes past 1 and
    // stays).
    double NormalizedTime(const AnimatorLayer& layer) const;

    // Root motion of the last step, along the object's axes, with the share of it that states with root
    // motion had at the end of the step.
    Vector3 RootDisplacement() const { return m_RootDisplacement; }
    float RootShare() const { return m_RootShare; }

    // True once after a state was entered (so the controller can bind paths that were missing).
    bool TakeEnteredState();

private:
    struct Clock
    {
        int state = -1;
        double time = 0.0;      // clip seconds into the current cycle (past the length for a finished clip)
        std::int64_t loops = 0; // cycles completed
        bool fresh = true;      // has not advanced yet: fires the events at its start time
        bool placed = false;    // its start time (the cycle offset) has been read
        bool frozen = false;    // left at its clip end: holds its pose while it fades out
    };

    static float SampleTime(const Clock& clock, const AnimatorLayer& layer)
    {
        if (clock.state < 0)
            return 0.0f;
        double length = layer.states[static_cast<size_t>(clock.state)].Length();
        return static_cast<float>(clock.time < length ? clock.time : length);
    }
    static float Speed(const AnimatorState& state, const float* parameters);
    static bool AtClipEnd(const Clock& clock, const AnimatorState& state);
    const AnimatorTransition* FindTransition(const AnimatorLayer& layer, const float* parameters,
                                             bool clipEndOnly) const;
    void Begin(const AnimatorTransition& transition, bool leftAtClipEnd);
    void Start(Clock& clock, const AnimatorState& state, const float* parameters) const;
    void Advance(Clock& clock, const AnimatorState& state, double clipSeconds, float rootWeight,
                 const float* parameters, std::vector<FiredAnimationEvent>& events);
    void FinishCycle(Clock& clock, const AnimatorState& state, const float* parameters,
                     std::vector<FiredAnimationEvent>& events);
    void AddRootMotion(const AnimatorState& state, double from, double clipSeconds, float weight);

    Clock m_Current;
    Clock m_Fading;
    bool m_Blending = false;
    double m_BlendElapsed = 0.0;
    float m_BlendDuration = 0.0f;
    float m_Share = 1.0f;
    float m_Weight = 1.0f;
    bool m_WantRoot = false;
    bool m_Entered = false;
    Vector3 m_RootDisplacement;
    float m_RootShare = 0.0f;
};
} // namespace platform
