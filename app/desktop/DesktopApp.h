// DesktopApp: the desktop front-end put together: the window, the engine layer (platform::Runtime), the GL
// drawer, the pointer and the frame pacing. main() runs it; tests drive it frame by frame.
#pragma once

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/DesktopWindow.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/PointerTranslator.h"
#include "app/session/Autoplayer.h"
#include "app/session/Replay.h"
#include "app/session/SceneLook.h"

#include "platform/audio/AudioOutput.h"
#include "platform/gles/GlesDrawer.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/input/PointerEvent.h"
#include "platform/runtime/Runtime.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop
{
class DesktopApp
{
public:
    enum class StartResult
    {
        Started,
        NoDisplay, // nothing to open a window on; the headless front-end still plays
        Failed     // no data folder, no GL ES 3 context, no font: `error` says which
    };

    explicit DesktopApp(DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Prepares the data folder, opens the window and starts the engine and the drawer. `title` names the
    // window.
    StartResult Start(std::string& error, const std::string& title = "Fusebolt");
    // Reads the build list and loads the chosen level; false with every problem in `error`.
    bool LoadLevel(std::string& error);

    // One frame of `seconds` of real time: the window's events, the engine's frame (it draws at the render
    // step), a screenshot if one was asked for, then the picture is shown. False once the player quit.
    bool Frame(float seconds);
    // Plays until the player quits, pacing frames to the game's target rate when vertical sync is off; with
    // --frames, runs that many unpaced frames of 1/60 s and writes the --screenshot. With --input, frames of
    // 1/60 s each at 60 a second until a replay's last frame (or the player quits). Returns an exit code.
    int Run();

    // Writes the frame drawn last (call between the engine's frame and the swap: Frame does).
    bool WriteScreenshot(const std::filesystem::path& file, std::string& error);
    // Asks for a screenshot of the next frame; "" = a new file in the data folder (what F12 does).
    void RequestScreenshot(std::filesystem::path file = {});

    platform::Runtime& GetRuntime() { return *m_Runtime; }
    platform::GlesDrawer& Drawer() { return *m_Drawer; }
    // The sound output, or null when the game plays silent.
    platform::OpenAlDevice* Sound() const { return m_Sound ? m_Sound->Device() : nullptr; }
    DesktopWindow& Window() { return m_Window; }
    const std::filesystem::path& DataFolder() const { return m_DataFolder; }
    bool QuitRequested() const { return m_QuitRequested; }
    bool IsAutoplaying() const { return m_Autoplayer != nullptr; }
    bool IsReplaying() const { return m_Player != nullptr; }
    // With --input FILE: the replay's header, when the file is a replay rather than a plain input script.
    const std::optional<fusebolt_sim::ReplayHeader>& Replay() const { return m_Replay; }
    // The steps played (each 1/60 s under --input) and the pose hash after the last one.
    long long FramesPlayed() const { return m_FramesPlayed; }
    std::uint64_t LastPoseHash() const;

private:
    void PumpEvents();
    void HandleKey(const SDL_KeyboardEvent& key);
    void FollowWindowSize();
    void ApplySwapInterval();
    FramePacer::Clock::duration PacingPeriod() const;
    void TakeScreenshot();
    void StartSound();
    // Shows the autoplayer a freshly loaded scene.
    void WatchScene();
    std::filesystem::path NewScreenshotPath() const;
    bool ReadInput(std::string& error);
    int RunInput();
    // Moves the mouse pointer to where the script's finger is after its entries of frame `frame`.
    void FollowFinger(std::int64_t frame);

    // A replay's own data folder (removed when the app goes); empty otherwise. Declared first, so it goes
    // last.
    struct OwnFolder
    {
        std::filesystem::path folder;
        ~OwnFolder();
    } m_OwnFolder;

    DesktopOptions m_Options;
    std::filesystem::path m_DataFolder;
    // Declared in this order so the drawer goes first (it needs the engine and the GL context), then the
    // engine, then the window with its context.
    DesktopWindow m_Window;
    std::unique_ptr<platform::Runtime> m_Runtime;
    // After the engine, so the sound stops before the audio system goes.
    std::unique_ptr<platform::AudioOutput> m_Sound;
    std::unique_ptr<platform::GlesDrawer> m_Drawer;
    // With --autoplay: it plays through Input like a finger, and the mouse is left out so the two never
    // fight.
    std::unique_ptr<fusebolt_sim::Autoplayer> m_Autoplayer;
    fusebolt_sim::SceneLook m_Look;
    // With --input: the script and its player, the replay's header, and where the finger is.
    std::optional<platform::InputScript> m_Script;
    std::optional<fusebolt_sim::ReplayHeader> m_Replay;
    std::unique_ptr<platform::InputScriptPlayer> m_Player;
    std::size_t m_NextEntry = 0;
    platform::Vector2Int m_ScriptScreen{0, 0};
    bool m_FingerDown = false;
    long long m_FramesPlayed = 0;
    int m_WatchedLoads = -1; // the scene loads the autoplayer has been shown

    PointerTranslator m_Pointer;
    FramePacer m_Pacer;
    std::vector<platform::PointerEvent> m_Events;
    bool m_QuitRequested = false;
    bool m_WindowShown = false; // the window opens hidden and shows with its first frame
    bool m_ScreenshotRequested = false;
    std::filesystem::path m_ScreenshotFile;
    bool m_ScreenshotFailed = false;
    int m_SwapInterval = -1; // as last applied; -1 before the first frame
    bool m_VSyncOn = false;  // the system took the swap interval the game asked for
};
} // namespace desktop
