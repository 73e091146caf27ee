// Screen size lookup for cameras.
#include "platform/camera/ScreenSize.h"

#include "platform/input/Input.h"
#include "platform/object/World.h"

#include <algorithm>

namespace platform
{
Vector2Int ScreenSizeOf(const World& world)
{
    const Input* input = world.FindService<Input>();
    Vector2Int size = input ? input->ScreenSize() : Input::kDefaultScreenSize;
    // Input refuses empty screens already; one pixel at least keeps every conversion finite regardless.
    return {std::max(size.x, 1), std::max(size.y, 1)};
}
} // namespace platform
