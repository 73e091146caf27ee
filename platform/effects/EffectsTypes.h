// RegisterEffectsTypes: names the effects components for scene and template files.
#pragma once

namespace platform
{
// Registers the effects components (and the physics and render types their pieces use) with the global type
// registry; safe to call again.
void RegisterEffectsTypes();
} // namespace platform
