// Time: the frame's clocks as the engine set them for this frame (game clock, scaled and unscaled steps).
#pragma once

#include <cstdint>

namespace platform
{
class Time
{
public:
    static constexpr float kFixedStep = 0.02f; // seconds of game time per physics step
    static constexpr float kMaxFrame = 0.25f;  // longer frames are cut to this
    static constexpr int kMaxStepsPerFrame = 8;

    // Seconds of game time this frame; inside a physics step, the step's length.
    float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
    float UnscaledDeltaTime() const { return m_InFixedStep ? FixedUnscaledDeltaTime() : m_UnscaledDeltaTime; }
    float FixedDeltaTime() const { return m_FixedDeltaTime; }
    float FixedUnscaledDeltaTime() const
    {
        return m_TimeScale > 0.0f ? m_FixedDeltaTime / m_TimeScale : 0.0f;
    }
    // The game clock: scaled seconds since the engine started.
    double GameTime() const { return m_Time; }
    float TimeF() const { return static_cast<float>(m_Time); }
    double UnscaledTime() const { return m_UnscaledTime; }
    std::int64_t FrameCount() const { return m_FrameCount; }
    float TimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale < 0.0f ? 0.0f : scale; }
    bool InFixedStep() const { return m_InFixedStep; }

private:
    friend class Engine;
    float m_DeltaTime = 0.0f;
    float m_UnscaledDeltaTime = 0.0f;
    float m_FixedDeltaTime = kFixedStep;
    double m_Time = 0.0;
    double m_UnscaledTime = 0.0;
    std::int64_t m_FrameCount = 0;
    float m_TimeScale = 1.0f;
    bool m_InFixedStep = false;
};
} // namespace platform
