// Registers the render component and asset types with the global type registry so scene files can name them.
#pragma once

namespace platform
{
// "MeshRenderer" and "Atmosphere" (components) and "Material" (resource). Safe to call more than once.
void RegisterRenderTypes();
} // namespace platform
