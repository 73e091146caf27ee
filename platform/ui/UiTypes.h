// RegisterUiTypes: names the UI components for scene files (Canvas, UiRect, UiGroup, TextLabel, UiImage,
// UiButton, EventSystem). Safe to call more than once.
#pragma once

namespace platform
{
void RegisterUiTypes();
} // namespace platform
