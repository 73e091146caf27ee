// Application-wide settings the game may change at run time: frame rate and vertical sync.
#pragma once

namespace platform
{
class Application
{
public:
    // -1 lets the front-end choose; the desktop front-end paces to this when vertical sync is off.
    int TargetFrameRate() const { return m_TargetFrameRate; }
    void SetTargetFrameRate(int fps) { m_TargetFrameRate = fps; }
    // 0 = vertical sync off; n = wait for n vertical blanks per frame.
    int VSyncCount() const { return m_VSyncCount; }
    void SetVSyncCount(int count) { m_VSyncCount = count < 0 ? 0 : count; }
    bool IsPlaying() const { return true; }
    bool IsEditor() const { return false; }

private:
    int m_TargetFrameRate = -1;
    int m_VSyncCount = 1;
};
} // namespace platform
