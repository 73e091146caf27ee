// InputScriptPlayer: feeds an input script to Input so that each event reaches the input step of its frame.
//
// Frame numbers count from the frame the player was made in: frame 1 is the next Tick. The player does
// not depend on where it sits among the engine's systems: it queues the events of frame N at the end of
// frame N - 1 (those of frame 1 when it is made), which is always before any input step of frame N. Add it
// to the engine right after making it.
#pragma once

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/loop/Engine.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
class InputScriptPlayer final : public EngineSystem
{
public:
    InputScriptPlayer(Engine& engine, Input& input, InputScript script);
    ~InputScriptPlayer() override;
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    // Every entry has been handed to Input.
    bool Finished() const { return m_Next >= m_Script.Entries().size(); }
    // The script's last frame, counted like its entries.
    std::int64_t LastFrame() const { return m_Script.LastFrame(); }

    void OnFrameEnd() override;

private:
    // Hands over every entry due at or before engine frame `frame`.
    void FeedUpTo(std::int64_t frame);

    Engine& m_Engine;
    Input& m_Input;
    InputScript m_Script;
    std::int64_t m_BaseFrame = 0;
    size_t m_Next = 0;
};
} // namespace platform
