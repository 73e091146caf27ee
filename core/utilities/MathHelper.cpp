// MathHelper: the easing curves.
#include "core/utilities/MathHelper.h"

#include "platform/math/Mathf.h"

namespace Tandrel::Core::Utilities
{
float MathHelper::SmoothStep(float from, float to, float t)
{
    t = platform::Mathf::Clamp01(t);
    float h = t * t * (3.0f - 2.0f * t);
    // Weighting both ends makes the result exactly `to` when h is 1.
    return from * (1.0f - h) + to * h;
}

float MathHelper::LerpInvParabolaSmooth(float x)
{
    // For example, x = 0.25 becomes t = 0.5 and gives 0.5, as does 0.75 on the falling half.
    if (x <= 0.5f)
        return SmoothStep(0.0f, 1.0f, x * 2.0f);
    return SmoothStep(1.0f, 0.0f, (x - 0.5f) * 2.0f);
}
} // namespace Tandrel::Core::Utilities
