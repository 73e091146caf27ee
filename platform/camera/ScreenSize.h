// The size of the screen in pixels as the cameras see it: what the front-end reported to Input.
#pragma once

#include "platform/math/Vector2Int.h"

namespace platform
{
class World;

// The Input service's screen size; Input's portrait default (540 x 960) when the world has no Input.
Vector2Int ScreenSizeOf(const World& world);
} // namespace platform
