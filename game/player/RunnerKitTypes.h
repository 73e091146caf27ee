// Registers the runner kit's component types with the type registry so that scene files can name them.
#pragma once

namespace Tandrel::Runner
{
// "RunnerController", "PhysicsMovement", "SurfaceSlider" (and the physics and camera types they sit
// beside). Safe to call more than once.
void RegisterRunnerKitTypes();
} // namespace Tandrel::Runner
