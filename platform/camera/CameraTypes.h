// Registers the camera component types with the global type registry so scene files can name them.
#pragma once

namespace platform
{
// "Camera", "VirtualCamera", "CameraBrain", "ImpulseSource". Safe to call more than once.
void RegisterCameraTypes();
} // namespace platform
