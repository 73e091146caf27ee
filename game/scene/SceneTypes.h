// Registers the scene helpers' component types with the type registry so that scene files can name them.
#pragma once

namespace Tandrel
{
// "DistanseFader", "DynamicOclusion", "MovementCamera", "FPSMonitor". Safe to call more than once.
void RegisterSceneHelperTypes();
} // namespace Tandrel
