// Impulse envelope and noise signal.
#include "platform/camera/Impulse.h"

#include "platform/math/PerlinNoise.h"

#include <cmath>

namespace platform
{
namespace
{
// One strand of centred noise. The strands sit on rows between the noise lattice lines, where gradient
// noise would read flat.
float Strand(int axis, float x)
{
    return 2.0f * (PerlinNoise(x, 3.37f + 7.13f * static_cast<float>(axis)) - 0.5f);
}
} // namespace

float Impulse::Age(double now) const
{
    double age = now - startTime;
    return age > 0.0 ? static_cast<float>(age) : 0.0f;
}

float Impulse::Envelope(double now) const
{
    if (IsOver(now))
        return 0.0f;
    float left = 1.0f - Age(now) / duration;
    return left * left;
}

ShakeOffset Impulse::OffsetAt(double now) const
{
    float envelope = Envelope(now);
    if (envelope == 0.0f)
        return {};
    float x = phase + Age(now) * frequency;
    float strength = velocity.Magnitude();
    float move = envelope * amplitude;
    float turn = envelope * rotationAmplitude * strength;
    ShakeOffset offset;
    offset.position = {move * std::fabs(velocity.x) * Strand(0, x),
                       move * std::fabs(velocity.y) * Strand(1, x),
                       move * std::fabs(velocity.z) * Strand(2, x)};
    offset.eulerDegrees = {turn * Strand(3, x), turn * Strand(4, x), turn * Strand(5, x)};
    return offset;
}
} // namespace platform
