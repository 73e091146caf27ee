// Input: turns the front-end's queued events into the frame's touches and the primary pointer.
#include "platform/input/Input.h"

#include "platform/log/Log.h"

#include <fmt/core.h>

#include <algorithm>

namespace platform
{
// Collects pointer events between frames and turns them into one phase per finger per frame, so a
// quick tap still shows both its start and its end. OnInput passes the raw events to observers,
// advances the fingers kept from the last frame, applies the events, then builds the touch list
// and from it the primary pointer. Events that cannot be shown yet wait in m_Waiting for a later
// frame.
Input::Input(Engine& engine) : m_Engine(engine)
{
    engine.GetWorld().SetService<Input>(this);
}

Input::~Input()
{
    m_Engine.RemoveSystem(*this);
    // Another Input may have taken over the service since; only this one's own registration is
    // cleared.
    if (m_Engine.GetWorld().FindService<Input>() == this)
        m_Engine.GetWorld().SetService<Input>(nullptr);
}

void Input::Queue(const PointerEvent& event)
{
    m_Queued.push_back(event);
}

void Input::SetScreen(Vector2Int sizePixels, Rect safeArea)
{
    if (sizePixels.x <= 0 || sizePixels.y <= 0)
    {
        // A refused size leaves the old screen and safe area in place, and observers are not told.
        Log::Error(fmt::format("Input: screen size {}x{} refused; keeping {}x{}", sizePixels.x, sizePixels.y,
                               m_ScreenSize.x, m_ScreenSize.y));
        return;
    }
    const float w = float(sizePixels.x);
    const float h = float(sizePixels.y);
    // Clamping edges rather than the width trims what hangs off screen: x -10 with width 50
    // becomes 0 to 40.
    float x0 = std::clamp(safeArea.x, 0.0f, w);
    float y0 = std::clamp(safeArea.y, 0.0f, h);
    float x1 = std::clamp(safeArea.x + safeArea.width, 0.0f, w);
    float y1 = std::clamp(safeArea.y + safeArea.height, 0.0f, h);
    // NaN fails every comparison, so the test is written to let only a real, non-empty area through.
    if (!(x1 > x0 && y1 > y0))
        x0 = 0.0f, y0 = 0.0f, x1 = w, y1 = h;
    m_ScreenSize = sizePixels;
    m_SafeArea = Rect(x0, y0, x1 - x0, y1 - y0);
    const std::int64_t frame = NextInputFrame();
    for (InputObserver* observer : m_Observers)
        observer->OnScreenChanged(frame, m_ScreenSize, m_SafeArea);
}

void Input::AddObserver(InputObserver& observer)
{
    if (std::find(m_Observers.begin(), m_Observers.end(), &observer) == m_Observers.end())
        m_Observers.push_back(&observer);
}

void Input::RemoveObserver(InputObserver& observer)
{
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), &observer), m_Observers.end());
}

std::int64_t Input::NextInputFrame() const
{
    // Inside a frame whose input step is still to come, the last step taken is the previous frame's.
    const std::int64_t frame = m_Engine.GetTime().FrameCount();
    // With the frame count at 5 and the last step at 4, the answer is 5; once OnInput has run in
    // frame 5 it is 6.
    if (frame > 0 && m_LastInputFrame == frame - 1)
        return frame;
    return frame + 1;
}

void Input::OnInput()
{
    m_LastInputFrame = m_Engine.GetTime().FrameCount();
    // Observers get events as queued, before any are put off, so a waiting event is not reported
    // again later.
    for (InputObserver* observer : m_Observers)
        for (const PointerEvent& event : m_Queued)
            observer->OnPointerEvent(m_LastInputFrame, event);

    StartFrame();
    // Older waiting events go ahead of new ones to keep each finger's order. The list is emptied
    // first because Apply refills it.
    std::vector<PointerEvent> events = std::move(m_Waiting);
    events.insert(events.end(), m_Queued.begin(), m_Queued.end());
    m_Waiting.clear();
    m_Queued.clear();
    std::vector<int> waiting; // fingers whose later events wait for the next frame
    for (const PointerEvent& event : events)
        Apply(event, waiting);
    Settle();
    UpdatePointer();
}

Input::Finger* Input::FindFinger(int id)
{
    for (Finger& f : m_Fingers)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Drops the touches that ended last frame and reports the ends that were held back by a one-frame tap.
void Input::StartFrame()
{
    // An ended finger stays one frame so its end reaches the touch list, and goes here.
    m_Fingers.erase(
        std::remove_if(m_Fingers.begin(), m_Fingers.end(), [](const Finger& f) { return f.ended; }),
        m_Fingers.end());
    for (Finger& f : m_Fingers)
    {
        f.lastPosition = f.position;
        f.phase = TouchPhase::Stationary;
        if (!f.endNext)
            continue;
        f.phase = f.endNext->phase;
        f.position = f.endNext->position;
        f.ended = true;
        f.endNext.reset();
    }
}

void Input::Apply(const PointerEvent& event, std::vector<int>& waiting)
{
    Finger* finger = FindFinger(event.fingerId);
    // For Down, Up, Down in one frame, the first frame shows Began, the second shows the end while
    // the last Down still waits, and the third shows Began again.
    const bool ending = finger && (finger->ended || finger->endNext);
    if (ending || std::find(waiting.begin(), waiting.end(), event.fingerId) != waiting.end())
    {
        // Keeps this finger's events in order behind its end.
        m_Waiting.push_back(event);
        if (std::find(waiting.begin(), waiting.end(), event.fingerId) == waiting.end())
            waiting.push_back(event.fingerId);
        return;
    }
    switch (event.kind)
    {
    case PointerEvent::Kind::Down:
        if (finger)
        {
            // A repeated Down on a held finger only moves it, without a second Began.
            finger->position = event.position;
            return;
        }
        m_Fingers.push_back(
            Finger{event.fingerId, event.position, event.position, TouchPhase::Began, false, {}});
        return;
    case PointerEvent::Kind::Move:
        if (finger)
            finger->position = event.position;
        return;
    case PointerEvent::Kind::Up:
    case PointerEvent::Kind::Cancel:
    {
        if (!finger)
            return;
        const TouchPhase end =
            event.kind == PointerEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        // The finger went down this very frame, so its end and end position are kept for
        // StartFrame to report next frame.
        if (finger->phase == TouchPhase::Began)
        {
            finger->endNext = PendingEnd{end, event.position};
            return;
        }
        finger->phase = end;
        finger->position = event.position;
        finger->ended = true;
        return;
    }
    }
}

// Gives each held finger its phase and builds the frame's touch list.
void Input::Settle()
{
    m_Touches.clear();
    for (Finger& f : m_Fingers)
    {
        if (f.phase == TouchPhase::Stationary && !(f.position == f.lastPosition))
            f.phase = TouchPhase::Moved;
        // A Down at x 10 and a Move to 14 in the same frame give position 14 with no delta.
        const Vector2 delta = f.phase == TouchPhase::Began ? Vector2::Zero() : f.position - f.lastPosition;
        m_Touches.push_back(Touch{f.id, f.phase, f.position, delta});
    }
}

void Input::UpdatePointer()
{
    m_Pointer.wentDown = false;
    m_Pointer.wentUp = false;
    m_Pointer.canceled = false;
    m_Pointer.isDown = false;
    // The primary finger is let go only after the frame that reported its end, so wentUp is seen.
    if (m_PrimaryFinger && !FindFinger(*m_PrimaryFinger))
        m_PrimaryFinger.reset();
    if (!m_PrimaryFinger)
    {
        // Only a finger that begins this frame can become primary; one already held does not take
        // over when the primary lifts.
        for (const Touch& t : m_Touches)
            if (t.phase == TouchPhase::Began)
            {
                m_PrimaryFinger = t.fingerId;
                break;
            }
    }
    // Position and fingerId keep their last values here; only the flags are cleared.
    if (!m_PrimaryFinger)
        return;
    for (const Touch& t : m_Touches)
    {
        if (t.fingerId != *m_PrimaryFinger)
            continue;
        m_Pointer.fingerId = t.fingerId;
        m_Pointer.position = t.position;
        m_Pointer.wentDown = t.phase == TouchPhase::Began;
        m_Pointer.wentUp = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        m_Pointer.canceled = t.phase == TouchPhase::Canceled;
        m_Pointer.isDown = !m_Pointer.wentUp;
    }
}
} // namespace platform
