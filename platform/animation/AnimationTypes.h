// RegisterAnimationTypes: names the animation components for scene and template files.
#pragma once

namespace platform
{
// Registers AnimationController with the global type registry; safe to call again.
void RegisterAnimationTypes();
} // namespace platform
