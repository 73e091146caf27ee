// InputScriptPlayer: hands each script entry to Input between the frames, ahead of its input step.
#include "platform/input/InputScriptPlayer.h"

namespace platform
{
// Hands script entries to Input one frame ahead, with m_Next marking the first entry still to go.
// The constructor feeds script frame 1, and each frame end feeds the frame after it. Made at
// engine frame 100, script frame 1 is due at 101.
InputScriptPlayer::InputScriptPlayer(Engine& engine, Input& input, InputScript script)
    : m_Engine(engine), m_Input(input), m_Script(std::move(script)),
      m_BaseFrame(engine.GetTime().FrameCount())
{
    FeedUpTo(m_BaseFrame + 1);
}

InputScriptPlayer::~InputScriptPlayer()
{
    m_Engine.RemoveSystem(*this);
}

void InputScriptPlayer::OnFrameEnd()
{
    FeedUpTo(m_Engine.GetTime().FrameCount() + 1);
}

void InputScriptPlayer::FeedUpTo(std::int64_t frame)
{
    const auto& entries = m_Script.Entries();
    // Stopping at the first entry not yet due relies on the script's ascending frames.
    for (; m_Next < entries.size() && m_BaseFrame + entries[m_Next].frame <= frame; ++m_Next)
    {
        const auto& action = entries[m_Next].action;
        if (const auto* event = std::get_if<PointerEvent>(&action))
        {
            m_Input.Queue(*event);
            continue;
        }
        const auto& screen = std::get<ScriptedScreen>(action);
        if (screen.safeArea)
            m_Input.SetScreen(screen.size, *screen.safeArea);
        else
            m_Input.SetScreen(screen.size);
    }
}
} // namespace platform
