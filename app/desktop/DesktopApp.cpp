// DesktopApp: start-up, the frame and the play loop of the desktop front-end.
#include "app/desktop/DesktopApp.h"

#include "app/session/PoseTrace.h"

#include "game/GameTypes.h"

#include "platform/gles/FontAtlas.h"
#include "platform/gles/PngFile.h"
#include "platform/storage/DataDirectory.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <system_error>
#include <variant>

namespace desktop
{
namespace
{
// Runs a desktop session from start-up to exit code. Start reads an optional input file, then
// builds the data folder, window, engine and drawer in that order, as each later step uses what
// the earlier ones set up. LoadLevel needs the engine Start made, and Run then repeats Frame:
// events, engine step, screenshot, swap. A replay overrides the level and seed in m_Options before
// anything reads them, and its final pose hash is checked against the recorded one.
constexpr float kFixedFrame = 1.0f / 60.0f;
}

DesktopApp::DesktopApp(DesktopOptions options) : m_Options(std::move(options))
{
}

DesktopApp::~DesktopApp() = default;

DesktopApp::OwnFolder::~OwnFolder()
{
    // The error_code overload keeps a failed removal from throwing, which inside a destructor
    // would end the process.
    std::error_code ignored;
    // The path is set only when ReadInput made a folder for a replay, so a folder the player named
    // is not removed here.
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

bool DesktopApp::ReadInput(std::string& error)
{
    std::vector<std::string> problems;
    auto input = fusebolt_sim::LoadInputFile(m_Options.input, problems);
    // One problem is enough to refuse the file, even if some input came back with it; only the
    // first is reported.
    if (!problems.empty() || !input)
    {
        error = problems.empty() ? m_Options.input + ": cannot be read" : problems.front();
        return false;
    }
    m_Script = std::move(input->script);
    m_Replay = input->header;
    // m_Script is set for both kinds of file, m_Replay only for a replay; later code tells the two
    // apart by that.
    if (!m_Replay)
        return true; // a plain script: the command line's level, seed and data folder
    const std::string contentDir = m_Options.contentDir.empty() ? FUSEBOLT_CONTENT_DIR : m_Options.contentDir;
    const std::string content = fusebolt_sim::ContentVersion(contentDir, error);
    if (content.empty())
        return false;
    // The mismatch comes back as text, empty when the replay's versions agree with this program
    // and content, so the result doubles as the error message.
    error =
        fusebolt_sim::VersionMismatch(*m_Replay, m_Options.input, fusebolt_sim::ProgramVersion(), content);
    if (!error.empty())
        return false;
    // Start seeds the engine and LoadLevel picks the scene from m_Options, so writing the header's
    // values here is all it takes to replay the right run.
    m_Options.level = m_Replay->level;
    m_Options.seed = m_Replay->seed;
    // A folder given with --data-dir is kept; otherwise the replay gets a folder of its own,
    // recorded in m_OwnFolder so that it is removed with the app.
    if (m_Options.dataDir.empty())
    {
        if (!fusebolt_sim::MakeReplayFolder(m_OwnFolder.folder, error))
            return false;
        m_Options.dataDir = m_OwnFolder.folder.string();
    }
    return true;
}

DesktopApp::StartResult DesktopApp::Start(std::string& error, const std::string& title)
{
    if (!m_Options.input.empty() && !ReadInput(error))
        return StartResult::Failed;
    // Comes after ReadInput, which may have replaced dataDir with the replay's own folder.
    auto data = platform::DataDirectory::Create(m_Options.dataDir);
    if (!data.IsReady())
    {
        error = data.error;
        return StartResult::Failed;
    }
    m_DataFolder = data.folder;
    // The replay's folder has to be prepared before the runtime is constructed on it below.
    if (m_Replay && !fusebolt_sim::PrepareReplayFolder(*m_Replay, m_DataFolder, error))
        return StartResult::Failed;

    // A missing display stays apart from other failures so that the caller can answer it with its
    // own exit code.
    switch (m_Window.Open(title, DesktopWindow::kDefaultSize, error))
    {
    case DesktopWindow::OpenResult::Opened:
        break;
    case DesktopWindow::OpenResult::NoDisplay:
        return StartResult::NoDisplay;
    case DesktopWindow::OpenResult::NoContext:
        return StartResult::Failed;
    }

    Tandrel::RegisterGameTypes();
    platform::RuntimeConfig config;
    config.seed = m_Options.seed;
    config.contentRoot = m_Options.contentDir.empty() ? std::filesystem::path(FUSEBOLT_CONTENT_DIR)
                                                      : std::filesystem::path(m_Options.contentDir);
    config.dataFolder = m_DataFolder;
    m_Runtime = std::make_unique<platform::Runtime>(config);

    m_Drawer = std::make_unique<platform::GlesDrawer>(m_Runtime->engine);
    // Looks up GL functions through the window, so the context must already be current.
    if (!m_Drawer->Initialise(&DesktopWindow::ProcAddress, platform::FontAtlas::kDefaultFontPath, error))
        return StartResult::Failed;
    m_Drawer->SetPictureFolder(config.contentRoot / "sprites");
    m_Drawer->LoadPictures();
    // Last among the systems: it draws what every other system has placed this frame.
    m_Runtime->engine.AddSystem(*m_Drawer);
    if (m_Options.autoplay)
        m_Autoplayer = std::make_unique<fusebolt_sim::Autoplayer>(m_Runtime->engine, m_Runtime->input);
    if (m_Script)
    {
        // The script's screens are the game's, whatever the window's size: the drawer scales them to it.
        m_Player =
            std::make_unique<platform::InputScriptPlayer>(m_Runtime->engine, m_Runtime->input, *m_Script);
        m_Runtime->engine.AddSystem(*m_Player);
    }
    // Must follow the creation of both the drawer, whose viewport it sets, and m_Player, whose
    // presence decides whether the window's size becomes the game's screen.
    FollowWindowSize();
    return StartResult::Started;
}

void DesktopApp::StartSound()
{
    // A desktop has had its "first touch" when the window opens: sound can start at once. A machine with
    // no output (a server, a container) plays silent and says so in one line.
    m_Sound = std::make_unique<platform::AudioOutput>(m_Runtime->audio);
    std::string problem;
    if (!m_Sound->Start(problem))
        fmt::print("fusebolt: {}; playing without sound\n", problem);
}

bool DesktopApp::LoadLevel(std::string& error)
{
    std::vector<std::string> problems;
    // The scene is not tried when the build list fails, so the problems gathered so far explain
    // the failure by themselves.
    if (m_Runtime->LoadBuildList(problems) && m_Runtime->LoadScene(m_Options.level))
    {
        // Only a level that loads gets sound: a content problem is reported alone, as the first line.
        StartSound();
        WatchScene();
        return true;
    }
    for (const std::string& p : m_Runtime->scenes.LastProblems())
        problems.push_back(p);
    // Guarantees a message even when neither the list nor the scene gave a reason.
    if (problems.empty())
        problems.push_back("build index " + std::to_string(m_Options.level) + " cannot be loaded");
    // Cleared first, because the loop puts a newline before a problem only when text is already
    // there: two problems become two lines with no blank one in front.
    error.clear();
    for (const std::string& p : problems)
        error += (error.empty() ? "" : "\n") + p;
    return false;
}

// ---- The frame
// -------------------------------------------------------------------------------------------------

bool DesktopApp::Frame(float seconds)
{
    // Input is queued before the tick, so a click takes effect in this frame; a quit returns
    // before the tick, and that frame is not counted.
    PumpEvents();
    if (m_QuitRequested)
        return false;
    m_Runtime->Tick(seconds);
    // Counts finished steps from 1, so the first tick is frame 1 for FollowFinger and for the
    // replay's length.
    ++m_FramesPlayed;
    if (m_Player)
        FollowFinger(m_FramesPlayed);
    // A tick can load another scene. The changed load count reveals it, and the autoplayer is
    // shown the new scene before the next tick.
    if (m_Autoplayer && m_Runtime->scenes.LoadCount() != m_WatchedLoads)
        WatchScene();
    // Has to come before the swap, after which the back buffer's contents are undefined.
    if (m_ScreenshotRequested)
        TakeScreenshot();
    m_Window.Swap();
    if (!m_WindowShown)
    {
        m_Window.Show();
        m_WindowShown = true;
    }
    // Asked again after each tick, since the game may change its vertical sync count while it
    // runs.
    ApplySwapInterval();
    return !m_QuitRequested;
}

void DesktopApp::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (event.type == SDL_QUIT)
            m_QuitRequested = true;
        else if (event.type == SDL_KEYDOWN)
            HandleKey(event.key);
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            FollowWindowSize();
        // Reused for each SDL event and emptied first, so nothing queued for an earlier event is
        // queued again.
        m_Events.clear();
        m_Pointer.Translate(event, m_Events);
        // Under autoplay or a script the translator still sees the mouse, but its events are
        // dropped here.
        if (!m_Autoplayer && !m_Player)
            for (const platform::PointerEvent& e : m_Events)
                m_Runtime->input.Queue(e);
    }
}

void DesktopApp::WatchScene()
{
    m_WatchedLoads = m_Runtime->scenes.LoadCount();
    if (!m_Autoplayer)
        return;
    // The look is refreshed from the loaded world first, as the autoplayer is handed that same
    // object.
    m_Look.Gather(m_Runtime->GetWorld());
    m_Autoplayer->OnSceneLoaded(m_Look);
}

void DesktopApp::HandleKey(const SDL_KeyboardEvent& key)
{
    // Holding F12 down would otherwise ask for a new screenshot with every key repeat.
    if (key.repeat)
        return;
    if (key.keysym.sym == SDLK_ESCAPE)
        m_QuitRequested = true;
    else if (key.keysym.sym == SDLK_F12)
        RequestScreenshot();
}

void DesktopApp::FollowWindowSize()
{
    const platform::Vector2Int drawable = m_Window.DrawableSize();
    if (drawable.x <= 0 || drawable.y <= 0)
        return; // minimised: keep the last screen
    // A desktop window has no notch or rounded corners: the whole screen is safe. A script brings its own
    // screen.
    if (!m_Player)
        m_Runtime->input.SetScreen(drawable);
    m_Drawer->SetViewport(drawable);
    // Mouse events come in window points while the game's screen is in pixels, and on a
    // high-density display the two differ: a 540x960 window at scale 2 draws 1080x1920.
    m_Pointer.SetScreen(drawable, m_Window.WindowSize());
}

void DesktopApp::ApplySwapInterval()
{
    // --frames runs as fast as it can: waiting for the screen would only slow checks down. A script's frames
    // are paced by the clock instead.
    const int wanted = m_Options.frames > 0 || m_Player ? 0 : m_Runtime->engine.GetApplication().VSyncCount();
    if (wanted == m_SwapInterval)
        return;
    // Remembered even if the system refuses it, so a refused interval is not tried again every
    // frame. The initial -1 matches neither 0 nor a positive count, so the first frame applies
    // one.
    m_SwapInterval = wanted;
    const bool taken = m_Window.SetSwapInterval(wanted);
    // When this is false, PacingPeriod falls back to the game's target frame rate.
    m_VSyncOn = wanted > 0 && taken;
    m_Pacer.Reset();
}

FramePacer::Clock::duration DesktopApp::PacingPeriod() const
{
    const platform::Application& application = m_Runtime->engine.GetApplication();
    if (!m_VSyncOn)
        return FramePacer::PeriodFor(application.TargetFrameRate());
    // Vertical sync sets the pace and the target rate does not count. Some systems take a swap interval and
    // never wait, though: a cap a tenth above the display's rate keeps such a loop from spinning, and never
    // holds back a swap that does wait.
    const int refresh = m_Window.RefreshRate() > 0 ? m_Window.RefreshRate() : FramePacer::kDefaultFrameRate;
    // At least 1, as it is a divisor below.
    const int interval = std::max(application.VSyncCount(), 1);
    // Integer arithmetic: 60 Hz with interval 1 gives 660 / 10 = 66 frames a second, with interval
    // 2 it gives 660 / 20 = 33.
    return FramePacer::PeriodFor(refresh * 11 / (10 * interval));
}

// ---- Playing
// -----------------------------------------------------------------------------------------------------

int DesktopApp::Run()
{
    // With both --input and --frames the fixed loop below runs instead, without RunInput's pacing
    // or pose check.
    if (m_Player && m_Options.frames == 0)
        return RunInput();
    if (m_Options.frames > 0)
    {
        for (int frame = 1; frame <= m_Options.frames; ++frame)
        {
            // Asked for just before the last frame, since Frame takes the picture itself: with 3
            // frames, the request precedes the third.
            if (frame == m_Options.frames && !m_Options.screenshot.empty())
                RequestScreenshot(m_Options.screenshot);
            if (!Frame(kFixedFrame))
                break;
        }
        return m_ScreenshotFailed ? 1 : 0;
    }

    using Clock = FramePacer::Clock;
    Clock::time_point last = Clock::now();
    // Nothing has been measured before the first frame, so it gets a nominal 1/60 s.
    float seconds = kFixedFrame;
    while (Frame(seconds))
    {
        FramePacer::SleepUntil(m_Pacer.Next(Clock::now(), PacingPeriod()));
        const Clock::time_point now = Clock::now();
        // Measured after the sleep, so the step covers both work and waiting. It is not capped
        // here: a long stall reaches the engine whole.
        seconds = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    return 0;
}

int DesktopApp::RunInput()
{
    // Each frame is one 1/60 s game step, as the run was played, shown at 60 a second.
    using Clock = FramePacer::Clock;
    const long long last = m_Replay ? m_Replay->frames : 0;
    const auto period = FramePacer::PeriodFor(FramePacer::kDefaultFrameRate);
    // A plain script has no recorded length and plays until the player quits, so the code after
    // this loop is reached only with m_Replay set.
    while (!m_Replay || m_FramesPlayed < last)
    {
        if (!Frame(kFixedFrame))
        {
            fmt::print("fusebolt: the replay was stopped at frame {}\n", m_FramesPlayed);
            // A replay stopped early is not compared, as the recorded hash belongs to its last
            // frame.
            return 0;
        }
        // Every 30 frames is twice per second of play; a replay of 3600 frames shows 30 s of 60 s
        // at frame 1800.
        if (m_Replay && m_FramesPlayed % 30 == 0)
            m_Window.SetTitle(fmt::format("Fusebolt replay: {:.0f} s of {:.0f} s",
                                          static_cast<double>(m_FramesPlayed) / 60.0,
                                          static_cast<double>(last) / 60.0));
        // Waiting affects only the showing: each step stays 1/60 s, so a slow machine plays the
        // replay slower but with the same steps.
        FramePacer::SleepUntil(m_Pacer.Next(Clock::now(), period));
    }
    const std::uint64_t pose = LastPoseHash();
    // The recorded hash is optional; without one the run is reported as over and nothing is
    // compared.
    if (m_Replay->pose && pose != *m_Replay->pose)
    {
        fmt::print(
            stderr,
            "fusebolt: {}: the replay ended otherwise than where it was played: pose hash {} at frame {}, "
            "recorded as {}\n",
            m_Options.input, fusebolt_sim::PoseHex(pose), m_FramesPlayed,
            fusebolt_sim::PoseHex(*m_Replay->pose));
        return 4;
    }
    fmt::print("fusebolt: the replay is over: {} frames, pose hash {}{}\n", m_FramesPlayed,
               fusebolt_sim::PoseHex(pose), m_Replay->pose ? ", as where it was played" : "");
    return 0;
}

std::uint64_t DesktopApp::LastPoseHash() const
{
    // Computed from the world as it stands at the call, not stored by Frame, so it needs a runtime
    // that Start has created.
    return fusebolt_sim::PoseHash(m_Runtime->GetWorld());
}

void DesktopApp::FollowFinger(std::int64_t frame)
{
    const auto& entries = m_Script->Entries();
    // m_NextEntry persists between calls, so each entry is handled once; this relies on entries
    // being in frame order.
    for (; m_NextEntry < entries.size() && entries[m_NextEntry].frame <= frame; ++m_NextEntry)
    {
        const platform::ScriptedInput& entry = entries[m_NextEntry];
        if (const auto* screen = std::get_if<platform::ScriptedScreen>(&entry.action))
        {
            // Later positions are scaled by this size. Until a script gives one it is zero, and
            // the pointer stays where it is.
            m_ScriptScreen = screen->size;
            continue;
        }
        const auto& event = std::get<platform::PointerEvent>(entry.action);
        // Any other kind counts as the finger being lifted, which leaves the pointer at its last
        // place.
        m_FingerDown = event.kind == platform::PointerEvent::Kind::Down ||
                       event.kind == platform::PointerEvent::Kind::Move;
        if (!m_FingerDown || m_ScriptScreen.x <= 0 || m_ScriptScreen.y <= 0)
            continue;
        // Screen pixels from the bottom-left, to the window's points from the top-left.
        const platform::Vector2Int window = m_Window.WindowSize();
        // With a 1080x1920 script screen and a 540x960 window, position (270, 480) gives x = 0.25
        // * 540 = 135 and y = 0.75 * 960 = 720.
        const double x = event.position.x / m_ScriptScreen.x * window.x;
        const double y = (1.0 - event.position.y / m_ScriptScreen.y) * window.y;
        m_Window.PointAt({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
    }
}

// ---- Screenshots
// ---------------------------------------------------------------------------------------------------

void DesktopApp::RequestScreenshot(std::filesystem::path file)
{
    // Only notes the wish; the next Frame to reach its screenshot step carries it out. A second
    // request before then replaces the first one's file.
    m_ScreenshotRequested = true;
    m_ScreenshotFile = std::move(file);
}

void DesktopApp::TakeScreenshot()
{
    // Cleared before writing, so a failure is reported once and not retried every frame.
    m_ScreenshotRequested = false;
    const std::filesystem::path file = m_ScreenshotFile.empty() ? NewScreenshotPath() : m_ScreenshotFile;
    std::string error;
    if (!WriteScreenshot(file, error))
    {
        // Stays set for the rest of the session; Run turns it into exit code 1 under --frames.
        m_ScreenshotFailed = true;
        fmt::print(stderr, "fusebolt: screenshot not written: {}\n", error);
        return;
    }
    fmt::print("fusebolt: screenshot written to {}\n", file.string());
}

bool DesktopApp::WriteScreenshot(const std::filesystem::path& file, std::string& error)
{
    return platform::WritePng(file, m_Drawer->ReadPixels(), error);
}

std::filesystem::path DesktopApp::NewScreenshotPath() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp is 15 characters for a four-digit year, well within the buffer.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = m_DataFolder / fmt::format("screenshot-{}.png", stamp);
    // The stamp is only exact to the second, so a further picture within the same second gets -2
    // after it, then -3, and no existing file is overwritten.
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = m_DataFolder / fmt::format("screenshot-{}-{}.png", stamp, n);
    return file;
}
} // namespace desktop
