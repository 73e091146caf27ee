// PointerTranslator: SDL events to pointer events.
#include "app/desktop/PointerTranslator.h"

#include <algorithm>

namespace desktop
{
using platform::PointerEvent;

// Positions already stored for held fingers are not rescaled; they stay in the old screen's pixels
// until that finger's next event.
void PointerTranslator::SetScreen(platform::Vector2Int drawablePixels, platform::Vector2Int windowUnits)
{
    m_Drawable = drawablePixels;
    m_Window = windowUnits;
}

// Scales window units to drawable pixels and flips the rows. With a 540x960 window on a 1080x1920
// drawable both scales are 2, so (0, 0) becomes (1, 1919). A window side of zero falls back to a
// scale of 1 instead of dividing by zero.
platform::Vector2 PointerTranslator::FromWindow(int x, int y) const
{
    // The middle of the pixel under the pointer; SDL counts rows from the top.
    const float sx =
        m_Window.x > 0 ? static_cast<float>(m_Drawable.x) / static_cast<float>(m_Window.x) : 1.0f;
    const float sy =
        m_Window.y > 0 ? static_cast<float>(m_Drawable.y) / static_cast<float>(m_Window.y) : 1.0f;
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(m_Drawable.y) - (static_cast<float>(y) + 0.5f) * sy};
}

// The window's size plays no part, as the input is already a fraction: on a 1080x1920 drawable,
// (0.25, 0.25) becomes (270, 1440).
platform::Vector2 PointerTranslator::FromTouch(float x, float y) const
{
    // SDL gives touches in [0, 1] across the window, rows from the top.
    return {x * static_cast<float>(m_Drawable.x), (1.0f - y) * static_cast<float>(m_Drawable.y)};
}

void PointerTranslator::Translate(const SDL_Event& event, std::vector<PointerEvent>& out)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        Mouse(event, out);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        Touch(event.tfinger, out);
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            CancelAll(out);
        return;
    default:
        return;
    }
}

void PointerTranslator::Mouse(const SDL_Event& event, std::vector<PointerEvent>& out)
{
    if (event.type == SDL_MOUSEMOTION)
    {
        // Motion with the button up is dropped, so hovering produces no events.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_MouseDown)
            return;
        m_MousePosition = FromWindow(event.motion.x, event.motion.y);
        out.push_back({PointerEvent::Kind::Move, kMouseFinger, m_MousePosition});
        return;
    }
    const SDL_MouseButtonEvent& button = event.button;
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // A repeated press or a release without a press (the press went to another window) means nothing.
    if (down == m_MouseDown)
        return;
    // Changed only past the check above, so presses strictly alternate with releases or cancels.
    m_MouseDown = down;
    m_MousePosition = FromWindow(button.x, button.y);
    out.push_back({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, kMouseFinger, m_MousePosition});
}

void PointerTranslator::Touch(const SDL_TouchFingerEvent& event, std::vector<PointerEvent>& out)
{
    // Matched on device and finger together, since a finger id alone need not be unique across
    // touch devices.
    auto held = std::find_if(m_Touches.begin(), m_Touches.end(),
                             [&](const HeldTouch& t)
                             { return t.device == event.touchId && t.finger == event.fingerId; });
    const platform::Vector2 position = FromTouch(event.x, event.y);
    if (event.type == SDL_FINGERDOWN)
    {
        if (held != m_Touches.end())
            return;
        const int id = FreeTouchId();
        m_Touches.push_back({event.touchId, event.fingerId, id, position});
        out.push_back({PointerEvent::Kind::Down, id, position});
        return;
    }
    // A finger that is not held has nothing to move or lift. This also swallows the late motion or
    // release of a touch that CancelAll has already ended.
    if (held == m_Touches.end())
        return;
    // Remembered so that CancelAll can report where the finger last was.
    held->position = position;
    if (event.type == SDL_FINGERMOTION)
    {
        out.push_back({PointerEvent::Kind::Move, held->id, position});
        return;
    }
    // The event is built before the erase, which invalidates `held`.
    out.push_back({PointerEvent::Kind::Up, held->id, position});
    m_Touches.erase(held);
}

// Picks the lowest id not in use: with 1 and 3 held, the next touch gets 2. The search ends
// because the list of held touches is finite.
int PointerTranslator::FreeTouchId() const
{
    for (int id = kMouseFinger + 1;; ++id)
        if (std::none_of(m_Touches.begin(), m_Touches.end(), [id](const HeldTouch& t) { return t.id == id; }))
            return id;
}

void PointerTranslator::CancelAll(std::vector<PointerEvent>& out)
{
    if (m_MouseDown)
        out.push_back({PointerEvent::Kind::Cancel, kMouseFinger, m_MousePosition});
    // Forgetting the press makes a later release match the stored state, so no Up follows the
    // Cancel.
    m_MouseDown = false;
    for (const HeldTouch& t : m_Touches)
        out.push_back({PointerEvent::Kind::Cancel, t.id, t.position});
    m_Touches.clear();
}
} // namespace desktop
