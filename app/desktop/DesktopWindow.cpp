// DesktopWindow: SDL video start-up, the window and its GL context.
#include "app/desktop/DesktopWindow.h"

#include <algorithm>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

// Leak checking in sanitizer builds: SDL's D-Bus helper keeps one buffer for the whole process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace
{
std::vector<std::string> LoadedLibraries()
{
    std::vector<std::string> names;
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out)
        {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
#endif
    std::sort(names.begin(), names.end());
    return names;
}

// NOTE: the GL driver, and every library it brought in, stays loaded until the process ends. SDL unloads it
// when its video shuts down and loads it again for the next window, which gains nothing; and once unloaded,
// the driver's own caches read as leaks to the leak checker.
void KeepLoaded(const std::vector<std::string>& before)
{
#if defined(__linux__)
    for (const std::string& name : LoadedLibraries())
        if (!std::binary_search(before.begin(), before.end(), name))
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#else
    (void)before;
#endif
}
} // namespace

namespace desktop
{
DesktopWindow::~DesktopWindow()
{
    Close();
}

DesktopWindow::OpenResult DesktopWindow::Open(const std::string& title, platform::Vector2Int size,
                                              std::string& error)
{
    Close();
    // Mouse events SDL makes up from touches are dropped by the pointer translator; never the other way
    // round.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const std::vector<std::string> librariesBefore = LoadedLibraries();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = SDL_GetError();
        return OpenResult::NoDisplay;
    }
    m_VideoStarted = true;
    // With no X server and no Wayland compositor SDL quietly falls back to an invisible window; only a run
    // that asks for such a driver by name (tests, checks) wants one.
    if (!IsInvisibleDriverWanted())
    {
        error = "SDL found no X11 or Wayland display (is DISPLAY or WAYLAND_DISPLAY set?)";
        Close();
        return OpenResult::NoDisplay;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // Hidden until the first frame is drawn (Show), so the player never sees an empty black window while
    // the level loads.
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    m_Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                flags);
    if (!m_Window)
    {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return OpenResult::NoContext;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context)
    {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        Close();
        return OpenResult::NoContext;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    KeepLoaded(librariesBefore);
    return OpenResult::Opened;
}

bool DesktopWindow::IsInvisibleDriverWanted() const
{
    const std::string driver = VideoDriver();
    if (driver != "offscreen" && driver != "dummy")
        return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && driver == asked;
}

int DesktopWindow::RefreshRate() const
{
    SDL_DisplayMode mode;
    const int display = m_Window ? SDL_GetWindowDisplayIndex(m_Window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0)
        return 0;
    return mode.refresh_rate;
}

void DesktopWindow::Close()
{
    if (m_Context)
        SDL_GL_DeleteContext(m_Context);
    m_Context = nullptr;
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_VideoStarted = false;
}

platform::Vector2Int DesktopWindow::DrawableSize() const
{
    int w = 0, h = 0;
    if (m_Window)
        SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return {w, h};
}

platform::Vector2Int DesktopWindow::WindowSize() const
{
    int w = 0, h = 0;
    if (m_Window)
        SDL_GetWindowSize(m_Window, &w, &h);
    return {w, h};
}

std::string DesktopWindow::VideoDriver() const
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

bool DesktopWindow::SetSwapInterval(int interval)
{
    return m_Context && SDL_GL_SetSwapInterval(interval) == 0;
}

void DesktopWindow::Swap()
{
    if (m_Window)
        SDL_GL_SwapWindow(m_Window);
}

void DesktopWindow::Show()
{
    if (m_Window)
        SDL_ShowWindow(m_Window);
}

void DesktopWindow::SetTitle(const std::string& title)
{
    if (m_Window)
        SDL_SetWindowTitle(m_Window, title.c_str());
}

void DesktopWindow::PointAt(platform::Vector2Int point)
{
    // Only over the window: a pointer taken from elsewhere on the desktop would be in the watcher's way.
    if (m_Window && SDL_GetMouseFocus() == m_Window)
        SDL_WarpMouseInWindow(m_Window, point.x, point.y);
}

void* DesktopWindow::ProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}
} // namespace desktop
