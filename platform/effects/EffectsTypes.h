// RegisterEffectsTypes: names the effects components for scene and template files.
#pragma once

namespace platform
{
// Registers the effects components with the global type registry; safe to call again.
void RegisterEffectsTypes();
} // namespace platform
