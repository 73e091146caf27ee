// Screen size lookup for cameras.
#include "platform/camera/Screen.h"

#include "platform/object/World.h"

#include <algorithm>

namespace platform
{
Vector2Int ScreenSizeOf(const World& world)
{
    const Screen* screen = world.FindService<Screen>();
    Vector2Int size = screen ? screen->size : Screen::kDefaultSize;
    // A minimised window reports 0 x 0; one pixel keeps every conversion finite.
    return {std::max(size.x, 1), std::max(size.y, 1)};
}
} // namespace platform
