// InputRecorder: turns what Input takes in into script entries.
#include "platform/input/InputRecorder.h"

namespace platform
{
// Rebases the frame of each Input callback and appends the result to a script; the current screen
// goes in before registration, so it stays the first entry.
InputRecorder::InputRecorder(Input& input) : m_Input(input), m_BaseFrame(input.NextInputFrame() - 1)
{
    m_Script.Add(1, ScriptedScreen{input.ScreenSize(), input.SafeArea()});
    input.AddObserver(*this);
}

InputRecorder::~InputRecorder()
{
    m_Input.RemoveObserver(*this);
}

void InputRecorder::OnPointerEvent(std::int64_t frame, const PointerEvent& event)
{
    m_Script.Add(ScriptFrame(frame), event);
}

void InputRecorder::OnScreenChanged(std::int64_t frame, Vector2Int size, Rect safeArea)
{
    m_Script.Add(ScriptFrame(frame), ScriptedScreen{size, safeArea});
}

std::int64_t InputRecorder::ScriptFrame(std::int64_t engineFrame) const
{
    // If the next input frame is 101 at construction, the base is 100 and 101 maps to 1.
    return engineFrame - m_BaseFrame;
}
} // namespace platform
