// InputRecorder: writes down what a live run fed to Input, as an input script that replays frame-exact.
//
// It records every event at the frame whose input step took it, and every screen change at the frame it
// preceded, counting frames from when the recorder was made (as InputScriptPlayer counts them). The
// screen as it is when recording starts is the script's first entry, so a replay starts on the same screen.
#pragma once

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

#include <cstdint>

namespace platform
{
class InputRecorder final : public InputObserver
{
public:
    explicit InputRecorder(Input& input);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    const InputScript& Script() const { return m_Script; }

    void OnPointerEvent(std::int64_t frame, const PointerEvent& event) override;
    void OnScreenChanged(std::int64_t frame, Vector2Int size, Rect safeArea) override;

private:
    std::int64_t ScriptFrame(std::int64_t engineFrame) const;

    Input& m_Input;
    InputScript m_Script;
    std::int64_t m_BaseFrame = 0;
};
} // namespace platform
