// PointerTranslator: turns SDL's mouse and touch events into the engine's pointer events.
//
// The left mouse button is the first finger (id 0): press = down, motion while pressed = move, release = up.
// Real touches get finger ids from 1 up, reused once lifted. Mouse events SDL makes up from touches are
// dropped, so a touch never counts twice. Losing the window's focus cancels every held finger, since their
// releases will never arrive. Positions become screen pixels with the origin at the bottom-left.
#pragma once

#include "platform/input/PointerEvent.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace desktop
{
class PointerTranslator
{
public:
    static constexpr int kMouseFinger = 0;

    // The drawable in pixels and the window in SDL's window units (they differ on high-density screens).
    void SetScreen(platform::Vector2Int drawablePixels, platform::Vector2Int windowUnits);
    // Appends what `event` means for the pointer (nothing for other events).
    void Translate(const SDL_Event& event, std::vector<platform::PointerEvent>& out);
    // Cancels every held finger, at its last position.
    void CancelAll(std::vector<platform::PointerEvent>& out);
    bool IsMouseDown() const { return m_MouseDown; }

private:
    struct HeldTouch
    {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;
        platform::Vector2 position;
    };

    platform::Vector2 FromWindow(int x, int y) const;
    platform::Vector2 FromTouch(float x, float y) const;
    void Mouse(const SDL_Event& event, std::vector<platform::PointerEvent>& out);
    void Touch(const SDL_TouchFingerEvent& event, std::vector<platform::PointerEvent>& out);
    int FreeTouchId() const;

    platform::Vector2Int m_Drawable{540, 960};
    platform::Vector2Int m_Window{540, 960};
    bool m_MouseDown = false;
    platform::Vector2 m_MousePosition;
    std::vector<HeldTouch> m_Touches;
};
} // namespace desktop
