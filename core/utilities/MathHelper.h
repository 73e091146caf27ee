// MathHelper: easing helpers of the core library (the UI hiders' smooth step and bounce).
#pragma once

namespace Tandrel::Core::Utilities
{
class MathHelper
{
public:
    MathHelper() = delete;

    // A smooth bump over [0, 1]: 0 at 0, rising smoothly to exactly 1 at 0.5 (which takes the rising half),
    // falling smoothly back to 0 at 1. Inputs outside [0, 1] give 0.
    static float LerpInvParabolaSmooth(float x);

    // The standard smooth step from `from` to `to`: t is clamped to [0, 1] and eased by 3t^2 - 2t^3.
    // Exactly `from` at t <= 0 and exactly `to` at t >= 1.
    static float SmoothStep(float from, float to, float t);
};
} // namespace Tandrel::Core::Utilities
