// FPSMonitor: keeps a smoothed frame time for diagnostics.
#pragma once

#include "platform/object/Component.h"

namespace Tandrel::Utils
{
// An exponential moving average of the unscaled frame time, weighing the newest frame by 0.1.
class FPSMonitor : public platform::Component
{
public:
    static constexpr float kNewestWeight = 0.1f;

    void Update() override;

    // Seconds; 0 until the first frame.
    float SmoothedDeltaTime() const { return _deltaTime; }
    // Frames per second from the smoothed frame time; 0 until the first frame.
    float FramesPerSecond() const { return _deltaTime > 0.0f ? 1.0f / _deltaTime : 0.0f; }

private:
    float _deltaTime = 0.0f; // seconds
};
} // namespace Tandrel::Utils
