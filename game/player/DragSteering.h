// DragSteering: how a finger's drag becomes a sideways speed, the one rule both runners steer by (the
// level's PlayerInput and the spare kit's RunnerController).
#pragma once

#include "platform/input/Input.h"
#include "platform/math/Vector2.h"

#include <limits>

namespace Tandrel::Runner
{
// A drag longer than `limit` (a fraction of the view's width) in one frame counts as `step` instead; the
// default never limits.
struct DragLimit
{
    float limit = std::numeric_limits<float>::infinity();
    float step = 0.0f;
};

// One frame of the first touch at `viewport` (the view's 0..1 coordinates), from the sideways speed kept
// since the last frame: a touch that begins marks where the drag starts and keeps the speed, one that ends
// stops it, and one that moves turns the kept speed round and adds the drag since it was last seen, times
// `factor` (a drag to the right steers towards -z). `lastPos` is where the touch was last seen.
float SteerByDrag(platform::TouchPhase phase, platform::Vector2 viewport, platform::Vector2& lastPos,
                  float speed, float factor, DragLimit limit = {});
} // namespace Tandrel::Runner
