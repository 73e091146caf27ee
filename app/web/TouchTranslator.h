// TouchTranslator: turns the page's touch and mouse events into the engine's pointer events.
//
// Each touch the browser reports gets a finger id from 1 up, reused once lifted; the mouse is finger 0 while
// its main button is down. Positions arrive in the page's CSS pixels (the whole page listens, so a finger on
// the bars beside a landscape page's canvas steers too) and become the canvas's screen pixels
// (× devicePixelRatio) with the origin at its bottom-left; a point off the canvas lies outside the screen,
// and a drag keeps its full length wherever it goes. When the page is hidden every held finger is
// cancelled: its release will never arrive.
#pragma once

#include "platform/input/PointerEvent.h"
#include "platform/math/Vector2.h"

#include <vector>

namespace web
{
class TouchTranslator
{
public:
    static constexpr int kMouseFinger = 0;

    enum class Phase
    {
        Start,
        Move,
        End,
        Cancel
    };
    // One changed touch of a browser touch event.
    struct Touch
    {
        long identifier = 0; // the browser's, unique while the finger is down
        double cssX = 0.0;
        double cssY = 0.0;
    };

    // The canvas's height in CSS pixels and the screen pixels per CSS pixel.
    void SetScreen(double cssHeight, double pixelRatio);
    // Where the canvas's top-left corner is on the page, in CSS pixels.
    void SetCanvasOrigin(double cssLeft, double cssTop);

    void OnTouches(Phase phase, const std::vector<Touch>& changed, std::vector<platform::PointerEvent>& out);
    // button 0 only; other buttons are not a finger.
    void OnMouse(Phase phase, double cssX, double cssY, std::vector<platform::PointerEvent>& out);
    void CancelAll(std::vector<platform::PointerEvent>& out);

    int HeldCount() const { return static_cast<int>(m_Held.size()) + (m_MouseDown ? 1 : 0); }

private:
    struct Held
    {
        long identifier;
        int finger;
        platform::Vector2 position;
    };

    platform::Vector2 ToScreen(double cssX, double cssY) const;
    int FreeFinger() const;
    Held* Find(long identifier);

    double m_CssHeight = 960.0;
    double m_CssLeft = 0.0;
    double m_CssTop = 0.0;
    double m_PixelRatio = 1.0;
    std::vector<Held> m_Held;
    bool m_MouseDown = false;
    platform::Vector2 m_MousePosition;
};
} // namespace web
