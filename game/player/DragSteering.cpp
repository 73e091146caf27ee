// DragSteering: the drag-to-speed rule both runners share.
#include "game/player/DragSteering.h"

namespace Tandrel::Runner
{
float SteerByDrag(platform::TouchPhase phase, platform::Vector2 viewport, platform::Vector2& lastPos,
                  float speed, float factor, DragLimit limit)
{
    switch (phase)
    {
    case platform::TouchPhase::Began:
        lastPos = viewport;
        return speed;
    case platform::TouchPhase::Ended:
        return 0.0f;
    case platform::TouchPhase::Moved:
    {
        float drag = viewport.x - lastPos.x;
        // With limit 0.1 and step 0.02, a drag of -0.3 counts as -0.02.
        if (drag > limit.limit)
            drag = limit.step;
        else if (drag < -limit.limit)
            drag = -limit.step;
        // The real position is kept even after a limited drag, so the part cut off is not carried
        // into the next frame.
        lastPos = viewport;
        // With factor 10, speed 2 and drag 0.05 give -2.5; the same drag next frame gives 2.
        return -(speed + drag * factor);
    }
    case platform::TouchPhase::Stationary:
    case platform::TouchPhase::Canceled:
        break;
    }
    return speed;
}
} // namespace Tandrel::Runner
