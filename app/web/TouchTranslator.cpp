// TouchTranslator: finger ids, screen pixels and cancelled fingers for the browser front-end.
#include "app/web/TouchTranslator.h"

#include <algorithm>

namespace web
{
using platform::PointerEvent;

void TouchTranslator::SetScreen(double cssHeight, double pixelRatio)
{
    m_CssHeight = cssHeight;
    // A ratio of zero or less would collapse or mirror every position, so it counts as 1.
    m_PixelRatio = pixelRatio > 0.0 ? pixelRatio : 1.0;
}

void TouchTranslator::SetCanvasOrigin(double cssLeft, double cssTop)
{
    m_CssLeft = cssLeft;
    m_CssTop = cssTop;
}

platform::Vector2 TouchTranslator::ToScreen(double cssX, double cssY) const
{
    const double x = cssX - m_CssLeft, y = cssY - m_CssTop;
    // CSS y grows downwards and screen y upwards, hence the flip before scaling: with a height of
    // 960, a ratio of 2 and y = 900 the result is 120. A point below the canvas comes out
    // negative.
    return {static_cast<float>(x * m_PixelRatio), static_cast<float>((m_CssHeight - y) * m_PixelRatio)};
}

// The lowest id from 1 that no held touch uses: with 1 and 3 held it gives 2. Starting at 1 keeps
// clear of kMouseFinger.
int TouchTranslator::FreeFinger() const
{
    for (int finger = 1;; ++finger)
        if (std::none_of(m_Held.begin(), m_Held.end(),
                         [finger](const Held& h) { return h.finger == finger; }))
            return finger;
}

// The pointer goes into m_Held, so it holds only until the next push_back or erase.
TouchTranslator::Held* TouchTranslator::Find(long identifier)
{
    auto it = std::find_if(m_Held.begin(), m_Held.end(),
                           [identifier](const Held& h) { return h.identifier == identifier; });
    return it == m_Held.end() ? nullptr : &*it;
}

void TouchTranslator::OnTouches(Phase phase, const std::vector<Touch>& changed,
                                std::vector<PointerEvent>& out)
{
    for (const Touch& touch : changed)
    {
        const platform::Vector2 at = ToScreen(touch.cssX, touch.cssY);
        Held* held = Find(touch.identifier);
        if (phase == Phase::Start)
        {
            if (held)
                continue; // a start the browser already sent
            // FreeFinger() runs before the entry is added, so it sees only the fingers already
            // down.
            m_Held.push_back({touch.identifier, FreeFinger(), at});
            out.push_back({PointerEvent::Kind::Down, m_Held.back().finger, at});
            continue;
        }
        if (!held)
            continue; // began before the page listened, or already ended
        if (phase == Phase::Move)
        {
            if (held->position == at)
                continue;
            // Kept for the next comparison and for CancelAll(), which has no fresh position to
            // report.
            held->position = at;
            out.push_back({PointerEvent::Kind::Move, held->finger, at});
            continue;
        }
        // The event is made before the erase because it reads the finger id from the entry.
        out.push_back(
            {phase == Phase::End ? PointerEvent::Kind::Up : PointerEvent::Kind::Cancel, held->finger, at});
        // Later entries move down, which leaves `held` stale; the next touch looks its own entry
        // up again.
        m_Held.erase(m_Held.begin() + (held - m_Held.data()));
    }
}

void TouchTranslator::OnMouse(Phase phase, double cssX, double cssY, std::vector<PointerEvent>& out)
{
    const platform::Vector2 at = ToScreen(cssX, cssY);
    switch (phase)
    {
    case Phase::Start:
        if (m_MouseDown)
            return;
        m_MouseDown = true;
        m_MousePosition = at;
        out.push_back({PointerEvent::Kind::Down, kMouseFinger, at});
        return;
    case Phase::Move:
        // Moves arrive with no button down as well; those are hovering, not a drag.
        if (!m_MouseDown || m_MousePosition == at)
            return;
        m_MousePosition = at;
        out.push_back({PointerEvent::Kind::Move, kMouseFinger, at});
        return;
    case Phase::End:
    case Phase::Cancel:
        // A release whose press was never seen, or was already ended by CancelAll(), gives no
        // event.
        if (!m_MouseDown)
            return;
        m_MouseDown = false;
        out.push_back(
            {phase == Phase::End ? PointerEvent::Kind::Up : PointerEvent::Kind::Cancel, kMouseFinger, at});
        return;
    }
}

// Each finger is cancelled at its last known position. Everything held is then forgotten, so a
// late release finds no match and a second call adds nothing.
void TouchTranslator::CancelAll(std::vector<PointerEvent>& out)
{
    if (m_MouseDown)
        out.push_back({PointerEvent::Kind::Cancel, kMouseFinger, m_MousePosition});
    m_MouseDown = false;
    for (const Held& held : m_Held)
        out.push_back({PointerEvent::Kind::Cancel, held.finger, held.position});
    m_Held.clear();
}
} // namespace web
