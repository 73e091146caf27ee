// RegisterAudioTypes: names the audio components for scene and template files.
#pragma once

namespace platform
{
// Registers AudioSource with the global type registry; safe to call again.
void RegisterAudioTypes();
} // namespace platform
