// Screen: the size of the screen in pixels as the cameras see it, set by the front-end.
//
// The front-end installs one as a world service (`world.SetService<Screen>(&screen)`) and keeps `size`
// current when the window changes. Without one, cameras assume the portrait default below.
#pragma once

#include "platform/math/Vector2Int.h"

namespace platform
{
class World;

struct Screen
{
    static constexpr Vector2Int kDefaultSize{540, 960};

    Vector2Int size = kDefaultSize; // pixels, width x height
};

// The screen size the world's front-end reports, never smaller than 1 x 1.
Vector2Int ScreenSizeOf(const World& world);
} // namespace platform
