// DesktopWindow: an SDL2 window with an OpenGL ES 3.0 context, the one place the desktop front-end talks to
// SDL's video side.
#pragma once

#include "platform/math/Vector2Int.h"

#include <SDL.h>

#include <string>

namespace desktop
{
class DesktopWindow
{
public:
    // Portrait, as on a phone.
    static constexpr platform::Vector2Int kDefaultSize{540, 960};

    enum class OpenResult
    {
        Opened,
        NoDisplay, // SDL found no video device: no X server, no Wayland compositor
        NoContext  // a display, but no window or no OpenGL ES 3.0 context on it
    };

    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Starts SDL's video, opens a resizable window and makes its GL context current. `error` says why not.
    OpenResult Open(const std::string& title, platform::Vector2Int size, std::string& error);
    bool IsOpen() const { return m_Context != nullptr; }

    platform::Vector2Int DrawableSize() const;
    platform::Vector2Int WindowSize() const;
    // Which SDL video driver is in use ("x11", "wayland", "offscreen", ...).
    std::string VideoDriver() const;
    // Refreshes per second of the window's display; 0 when unknown.
    int RefreshRate() const;

    // 0 = no vertical sync, n = wait for n vertical blanks; false when the system refuses it.
    bool SetSwapInterval(int interval);
    void Swap();
    // Opened windows start hidden; the first frame drawn shows it.
    void Show();
    void SetTitle(const std::string& title);
    // Puts the mouse pointer at `point` (window coordinates, origin top-left) while it is over the window:
    // a replay's finger.
    void PointAt(platform::Vector2Int point);

    // For the drawer: GL functions by name.
    static void* ProcAddress(const char* name);

private:
    // An invisible driver ("offscreen", "dummy") is in use only because the environment named it.
    bool IsInvisibleDriverWanted() const;
    void Close();

    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    bool m_VideoStarted = false;
};
} // namespace desktop
