// Touch: one finger on the screen as the game sees it in one frame.
#pragma once

#include "platform/math/Vector2.h"

namespace platform
{
enum class TouchPhase
{
    Began,      // went down this frame
    Moved,      // held, and moved since the last frame
    Stationary, // held without moving since the last frame
    Ended,      // lifted: reported for this one frame, then gone
    Canceled    // taken away by the system: reported for this one frame, then gone
};

struct Touch
{
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;      // screen pixels, origin bottom-left
    Vector2 deltaPosition; // pixels moved since the last frame; zero in the frame it began

    constexpr bool operator==(const Touch&) const = default;
};
} // namespace platform
