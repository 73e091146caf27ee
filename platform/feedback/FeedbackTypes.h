// RegisterFeedbackTypes: names the feedback components for scene and template files.
#pragma once

namespace platform
{
// Registers ContactSound and MuteToggle with the global type registry; safe to call again.
void RegisterFeedbackTypes();
} // namespace platform
