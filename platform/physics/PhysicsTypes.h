// RegisterPhysicsTypes: makes the physics components known to scene files by name.
#pragma once

namespace platform
{
// Registers BoxVolume, SphereVolume and RigidBody with the global type registry; calling it again does
// nothing.
void RegisterPhysicsTypes();
} // namespace platform
