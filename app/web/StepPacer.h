// StepPacer: turns the browser's animation-frame times into whole game steps of 1/60 s, so the game runs at
// its own rate whatever the screen refreshes at (60, 90, 120 Hz) and every step is the same length, as in
// the headless front-end: the same touches give the same frames.
#pragma once

namespace web
{
class StepPacer
{
public:
    static constexpr double kStepMs = 1000.0 / 60.0;
    // Frames of a 60 Hz screen jitter around the step; up to this much early still counts as a whole step.
    static constexpr double kEarlyMs = 2.0;
    // A slow device catches up at most this many steps per animation frame; the rest of the backlog is
    // dropped (the game slows down rather than freezing in a spiral of catch-up).
    static constexpr int kMaxStepsPerFrame = 3;

    // How many steps to run for an animation frame at `nowMs` (the browser's clock). The first call starts
    // the clock and runs one step.
    int StepsFor(double nowMs);
    // Forgets the clock (after the page was hidden or the context was lost), so no backlog is played.
    void Reset() { m_Started = false; }

private:
    bool m_Started = false;
    double m_LastMs = 0.0;
    double m_Owed = 0.0; // time not yet covered by steps; may be slightly negative after an early step
};
} // namespace web
