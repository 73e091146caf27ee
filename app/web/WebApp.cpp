// WebApp: start-up, the animation frame and the page's events of the browser front-end.
#include "app/web/WebApp.h"

#include "app/session/PoseTrace.h"
#include "app/session/Replay.h"

#include "game/GameTypes.h"

#include "platform/analytics/AnalyticsClientA.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StoreWrites.h"

#include <emscripten.h>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>

// ---- The page's side (the shell page defines these hooks; each is optional)
// -------------------------------------------------------------------

// The store just wrote into the data folder: the page copies it to IndexedDB.
EM_JS(void, fusebolt_page_storage_written, (), {
    if (Module["fuseboltStorageWritten"])
        Module["fuseboltStorageWritten"]();
});

// The first frame is on the screen: the loading bar goes.
EM_JS(void, fusebolt_page_first_frame, (), {
    if (Module["fuseboltFirstFrame"])
        Module["fuseboltFirstFrame"]();
});

// 1: the WebGL context was lost, 0: it is back and the game draws again.
EM_JS(void, fusebolt_page_context, (int lost), {
    if (Module["fuseboltContextEvent"])
        Module["fuseboltContextEvent"](lost);
});

// The safe area's insets in CSS pixels (top, right, bottom, left), from CSS env(safe-area-inset-*) on the
// page's #safe-probe element; zeros without one.
EM_JS(void, fusebolt_page_safe_insets, (double* out), {
    var probe = document.getElementById("safe-probe");
    var style = probe ? getComputedStyle(probe) : null;
    var sides = [ "paddingTop", "paddingRight", "paddingBottom", "paddingLeft" ];
    for (var i = 0; i < 4; ++i)
        HEAPF64[(out >> 3) + i] = style ? (parseFloat(style[sides[i]]) || 0) : 0;
});

// The canvas's top-left corner on the page, in CSS pixels (left, top).
EM_JS(void, fusebolt_page_canvas_origin, (double* out), {
    var canvas = document.getElementById("canvas");
    var rect = canvas ? canvas.getBoundingClientRect() : null;
    HEAPF64[(out >> 3) + 0] = rect ? rect.left : 0;
    HEAPF64[(out >> 3) + 1] = rect ? rect.top : 0;
});

namespace web
{
namespace
{
constexpr const char* kCanvas = "#canvas";

TouchTranslator::Phase TouchPhase(int type)
{
    switch (type)
    {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
        return TouchTranslator::Phase::Start;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
        return TouchTranslator::Phase::Move;
    case EMSCRIPTEN_EVENT_TOUCHEND:
        return TouchTranslator::Phase::End;
    default:
        return TouchTranslator::Phase::Cancel;
    }
}
} // namespace

WebApp::WebApp(WebOptions options) : m_Options(std::move(options))
{
}

WebApp::~WebApp()
{
    m_Drawer.reset();
    m_Session.reset();
    if (m_Context)
        emscripten_webgl_destroy_context(m_Context);
}

// ---- Start-up
// ---------------------------------------------------------------------------------------------------

bool WebApp::Start(std::string& error)
{
    auto data = platform::DataDirectory::Create(m_Options.dataFolder);
    if (!data.IsReady())
    {
        error = data.error;
        return false;
    }
    // Every settings write and journal append reaches IndexedDB: the page syncs on each one.
    m_StoreWrites.SetListener([](const std::filesystem::path&) { fusebolt_page_storage_written(); });

    Tandrel::RegisterGameTypes();
    fusebolt_sim::SimConfig config;
    config.level = m_Options.level;
    config.seed = m_Options.seed;
    config.dataFolder = data.folder;
    config.contentRoot = m_Options.contentFolder;
    config.autoplay = m_Options.autoplay;
    config.live = !m_Options.autoplay; // the page's touches are the finger
    config.levels = m_Options.levels;
    config.storeWrites = &m_StoreWrites;
    // Each step's input goes into a buffer; it is written out as a replay when a level ends.
    config.record = true;
    m_Session = std::make_unique<fusebolt_sim::SimSession>(config);
    m_StartSettings = GetRuntime().settings->Values();
    m_Replays = std::make_unique<ReplayShelf>(data.folder / "replays");
    std::string contentProblem;
    m_ContentVersion = fusebolt_sim::ContentVersion(m_Options.contentFolder, contentProblem);
    if (m_ContentVersion.empty())
        fmt::print(stderr, "fusebolt-web: {}; no replays are kept\n", contentProblem);
    PrepareFeedback();

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    m_Context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (m_Context <= 0)
    {
        error = "this browser gives no WebGL 2 context";
        return false;
    }
    emscripten_webgl_make_context_current(m_Context);
    FollowScreen();
    if (!StartDrawer(error))
        return false;
    ListenToThePage();

    std::vector<std::string> problems;
    if (!m_Session->Start(problems))
    {
        error = problems.empty() ? fmt::format("build index {} cannot be loaded", m_Options.level)
                                 : problems.front();
        return false;
    }
    m_Session->BeginLevel();
    return true;
}

void WebApp::PrepareFeedback()
{
    platform::Runtime& runtime = GetRuntime();
    m_Sound = std::make_unique<platform::AudioOutput>(runtime.audio);
    // Hits, door blasts and the vault's detonations buzz a phone; browsers without vibration get nothing.
    if (WebHaptics::IsAvailable())
        runtime.GetWorld().SetService<platform::Haptics>(&m_Haptics);
}

bool WebApp::StartDrawer(std::string& error)
{
    platform::Runtime& runtime = GetRuntime();
    m_Gate.drawer = nullptr;
    m_Drawer = std::make_unique<platform::GlesDrawer>(runtime.engine);
    if (!m_Drawer->Initialise(&emscripten_webgl_get_proc_address, m_Options.fontFile, error))
        return false;
    m_Drawer->SetViewport(m_Screen);
    m_Drawer->SetPictureFolder(std::filesystem::path(m_Options.contentFolder) / "sprites");
    m_Drawer->LoadPictures();
    // Last among the systems: it draws what every other system has placed this frame. The gate keeps its
    // place when a lost context brings a new drawer.
    m_Gate.drawer = m_Drawer.get();
    runtime.engine.AddSystem(m_Gate);
    return true;
}

void WebApp::ListenToThePage()
{
    // The whole page is the touch surface: on a landscape screen the canvas is a strip between two bars, and
    // a thumb on a bar steers as well as one on the strip. Returning true from a touch handler keeps the
    // browser's own handling (scrolling, zooming, the long-press menu) away from the game.
    const char* page = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_touchstart_callback(page, this, EM_TRUE, &WebApp::OnTouch);
    emscripten_set_touchmove_callback(page, this, EM_TRUE, &WebApp::OnTouch);
    emscripten_set_touchend_callback(page, this, EM_TRUE, &WebApp::OnTouch);
    emscripten_set_touchcancel_callback(page, this, EM_TRUE, &WebApp::OnTouch);
    emscripten_set_mousedown_callback(page, this, EM_TRUE, &WebApp::OnMouse);
    // Moves and releases too, so a drag that leaves the window's page area still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebApp::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebApp::OnMouse);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebApp::OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebApp::OnBlur);
    // Turning the phone resizes the window too.
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebApp::OnResize);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, &WebApp::OnWebGlContext);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, &WebApp::OnWebGlContext);
}

// ---- The frame
// -------------------------------------------------------------------------------------------------------

void WebApp::AnimationFrame(double nowMs)
{
    if (m_ContextLost)
        return; // nothing can be drawn; the game waits rather than playing on unseen
    if (m_ScreenStale)
        FollowScreen();
    // Behind, the page catches up in whole steps, and only the last one is drawn: nobody sees the others.
    const int steps = m_Pacer.StepsFor(nowMs);
    for (int i = 0; i < steps; ++i)
        Step(i == steps - 1);
    // The sounds are decoded one a frame from here on (the audio output asks for it), so the first touch,
    // which opens the sound and starts the run, finds them ready without a long frame.
    if (m_Costs.Steps() > 0 && m_Costs.Steps() == steps)
        fusebolt_page_first_frame();
}

void WebApp::Step(bool drawn)
{
    const double started = emscripten_get_now();
    m_Gate.open = drawn;
    if (m_Session->StepLevel())
    {
        m_Session->KeepLevel();
        KeepReplay();
        if (!m_Reported && static_cast<int>(m_Session->Results().size()) >= m_Options.levels)
        {
            m_Reported = true;
            m_Report = m_Session->ReportJson().dump();
        }
        m_Session->BeginLevel(); // play goes on, the autoplayer's for whoever watches
    }
    m_Gate.open = false;
    if (drawn && m_Drawer)
        ++m_FramesDrawn;
    const double spent = emscripten_get_now() - started;
    if (drawn && m_PixelsWanted)
        SummarisePixels();
    m_Costs.Add(spent);
}

void WebApp::FollowScreen()
{
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const platform::Vector2Int pixels{static_cast<int>(std::lround(cssWidth * ratio)),
                                      static_cast<int>(std::lround(cssHeight * ratio))};
    if (pixels.x <= 0 || pixels.y <= 0)
        return; // not laid out yet: keep the last screen, and look again next frame
    m_ScreenStale = false;
    // Touches come in page coordinates: they are measured from wherever the canvas now stands.
    double origin[2] = {};
    fusebolt_page_canvas_origin(origin);
    m_Touch.SetCanvasOrigin(origin[0], origin[1]);
    if (pixels == m_Screen && ratio == m_PixelRatio && cssHeight == m_CssHeight)
        return;
    m_Screen = pixels;
    m_PixelRatio = ratio;
    m_CssHeight = cssHeight;
    emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);

    double insets[4] = {};
    fusebolt_page_safe_insets(insets);
    const float top = static_cast<float>(insets[0] * ratio), right = static_cast<float>(insets[1] * ratio);
    const float bottom = static_cast<float>(insets[2] * ratio), left = static_cast<float>(insets[3] * ratio);
    const platform::Rect safe(left, bottom, std::max(0.0f, pixels.x - left - right),
                              std::max(0.0f, pixels.y - top - bottom));
    // NOTE: the autoplayer's runs keep the headless front-end's screen, so their reports match
    // fusebolt-sim's; the drawer scales that screen's UI to the canvas.
    m_Session->SetScreen(pixels, safe);
    if (m_Drawer)
        m_Drawer->SetViewport(pixels);
    m_Touch.SetScreen(cssHeight, ratio);
}

// ---- The page's events
// -----------------------------------------------------------------------------------------------

void WebApp::QueueEvents()
{
    // While the autoplayer plays, its finger is the only one.
    for (const platform::PointerEvent& e : m_Events)
        m_Session->Touch(e);
    m_Events.clear();
}

EM_BOOL WebApp::OnTouch(int type, const EmscriptenTouchEvent* event, void* app)
{
    auto& self = *static_cast<WebApp*>(app);
    std::vector<TouchTranslator::Touch> changed;
    for (int i = 0; i < event->numTouches; ++i)
        if (event->touches[i].isChanged)
            changed.push_back({event->touches[i].identifier, static_cast<double>(event->touches[i].clientX),
                               static_cast<double>(event->touches[i].clientY)});
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
        self.OnGesture();
    self.m_Touch.OnTouches(TouchPhase(type), changed, self.m_Events);
    self.QueueEvents();
    return EM_TRUE;
}

EM_BOOL WebApp::OnMouse(int type, const EmscriptenMouseEvent* event, void* app)
{
    auto& self = *static_cast<WebApp*>(app);
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
        return EM_FALSE;
    const TouchTranslator::Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? TouchTranslator::Phase::Start
                                         : type == EMSCRIPTEN_EVENT_MOUSEUP ? TouchTranslator::Phase::End
                                                                            : TouchTranslator::Phase::Move;
    if (phase == TouchTranslator::Phase::Start)
        self.OnGesture();
    self.m_Touch.OnMouse(phase, static_cast<double>(event->clientX), static_cast<double>(event->clientY),
                         self.m_Events);
    self.QueueEvents();
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebApp::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* app)
{
    if (event->hidden)
        static_cast<WebApp*>(app)->OnHidden();
    return EM_FALSE;
}

EM_BOOL WebApp::OnBlur(int, const EmscriptenFocusEvent*, void* app)
{
    static_cast<WebApp*>(app)->CancelFingers();
    return EM_FALSE;
}

EM_BOOL WebApp::OnResize(int, const EmscriptenUiEvent*, void* app)
{
    static_cast<WebApp*>(app)->m_ScreenStale = true;
    return EM_FALSE;
}

void WebApp::OnGesture()
{
    // NOTE: browsers let a page start sound only inside a touch or a click, so the first one opens it.
    if (m_GestureSeen)
        return;
    m_GestureSeen = true;
    std::string problem;
    if (m_Sound && !m_Sound->Start(problem))
        fmt::print("fusebolt: {}; playing without sound\n", problem);
}

void WebApp::CancelFingers()
{
    m_Touch.CancelAll(m_Events);
    QueueEvents();
}

void WebApp::OnHidden()
{
    // Their releases will never arrive; the player may never come back, so what is kept is written now.
    CancelFingers();
    FlushJournals();
    fusebolt_page_storage_written();
    m_Pacer.Reset(); // no catching up on the time spent hidden
}

void WebApp::KeepReplay()
{
    const platform::InputScript* recorded = m_Session->Recorded();
    if (!recorded || m_ContentVersion.empty())
        return;
    const fusebolt_sim::LevelResult& level = m_Session->Results().back();
    fusebolt_sim::ReplayHeader header;
    header.program = fusebolt_sim::ProgramVersion();
    header.content = m_ContentVersion;
    header.level = m_Options.level;
    header.seed = m_Options.seed;
    header.levels = static_cast<int>(m_Session->Results().size());
    header.frames = m_Session->TotalFrames();
    header.pose = fusebolt_sim::PoseHash(GetRuntime().GetWorld());
    header.settings = m_StartSettings;
    char played[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc))
        std::strftime(played, sizeof played, "%Y-%m-%d %H:%M UTC", &utc);
    header.summary =
        fmt::format("build index {}: {} after {} frames ({:.1f} s), played {}", level.buildIndex,
                    level.outcome, level.frames, static_cast<double>(level.frames) / 60.0, played);
    std::string error;
    const std::filesystem::path file = m_Replays->Put(fusebolt_sim::ReplayText(header, *recorded), error);
    if (file.empty())
    {
        fmt::print(stderr, "fusebolt-web: the run's replay is not kept: {}\n", error);
        return;
    }
    fusebolt_page_storage_written();
    m_LastReplay = {{"file", file.generic_string()},
                    {"frames", header.frames},
                    {"pose", fusebolt_sim::PoseHex(*header.pose)},
                    {"report", nlohmann::json::parse(m_Session->ReportJson().dump())}};
}

void WebApp::FlushJournals()
{
    if (auto* client = GetRuntime().GetWorld().FindService<platform::AnalyticsClientA>())
        client->Flush();
}

EM_BOOL WebApp::OnWebGlContext(int type, const void*, void* app)
{
    auto& self = *static_cast<WebApp*>(app);
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST)
        self.OnContextLost();
    else
        self.OnContextRestored();
    return EM_TRUE; // lets the browser restore the context
}

void WebApp::OnContextLost()
{
    // The drawer goes now, while GL calls on the lost context are still ignored: deleting its objects after
    // the restore would only raise errors in the new context.
    m_Gate.drawer = nullptr;
    m_Drawer.reset();
    m_ContextLost = true;
    CancelFingers();
    fusebolt_page_context(1);
}

void WebApp::OnContextRestored()
{
    // Every GL object went with the old context: the drawer builds its shaders, meshes and font again.
    emscripten_webgl_make_context_current(m_Context);
    // Errors the browser raised around the loss are not the new drawer's.
    using GetError = unsigned (*)();
    if (auto getError = reinterpret_cast<GetError>(emscripten_webgl_get_proc_address("glGetError")))
        for (int i = 0; i < 16 && getError() != 0; ++i)
        {
        }
    std::string error;
    if (!StartDrawer(error))
    {
        fmt::print(stderr, "fusebolt-web: the drawer cannot start again: {}\n", error);
        return; // the page reloads when the context stays unusable
    }
    m_ContextLost = false;
    m_ScreenStale = true;
    m_Pacer.Reset();
    fusebolt_page_context(0);
}

// ---- Status
// ----------------------------------------------------------------------------------------------------------

void WebApp::SummarisePixels()
{
    // Read back right after drawing: once the page has shown the frame the drawing buffer is gone.
    m_PixelsWanted = false;
    m_Pixels = PixelSummary(m_Drawer->ReadPixels(), m_Costs.Steps());
}

// ----------------------------------------------------------------------------------------------------------

std::string WebApp::StatusJson()
{
    platform::Runtime& runtime = GetRuntime();
    PageView view;
    view.canvas = m_Screen;
    view.pixelRatio = m_PixelRatio;
    view.cssHeight = m_CssHeight;
    view.contextLost = m_ContextLost;
    view.pictures = m_Drawer ? m_Drawer->PicturesLoaded() : 0;
    view.sound = !m_Sound || !m_Sound->HasTried() ? "waiting" : m_Sound->Device() ? "on" : "off";
    view.heldFingers = m_Touch.HeldCount();
    if (m_Drawer && m_Drawer->IsInitialised())
        view.drawCalls = m_Drawer->LastStats().drawCalls;
    view.framesDrawn = m_FramesDrawn;
    view.costs = &m_Costs;
    view.pixels = &m_Pixels;
    view.report = &m_Report;
    view.lastReplay = &m_LastReplay;
    return PageStatusJson(runtime, m_Session->Look(), view); // the session looks again at each level
}
} // namespace web
