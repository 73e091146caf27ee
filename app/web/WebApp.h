// WebApp: the browser front-end put together: the session every front-end plays (live, with the page's
// touches as the finger, or the autoplayer's), the GL drawer on a WebGL 2 context, whole 1/60 s game steps
// paced to the screen with one drawing per animation frame, and the page's resize, hidden and lost-context
// events.
#pragma once

#include "app/session/SimSession.h"
#include "app/web/PageStatus.h"
#include "app/web/ReplayShelf.h"
#include "app/web/StepCosts.h"
#include "app/web/StepPacer.h"
#include "app/web/TouchTranslator.h"
#include "app/web/WebOptions.h"

#include "app/web/WebHaptics.h"
#include "platform/audio/AudioOutput.h"
#include "platform/gles/GlesDrawer.h"
#include "platform/input/PointerEvent.h"
#include "platform/math/Vector2Int.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/StoreWrites.h"

#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace web
{
class WebApp
{
public:
    explicit WebApp(WebOptions options);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Builds the engine on the data folder, opens the WebGL 2 context on #canvas, starts the drawer, listens
    // to the page and loads the first level. False with the reason in `error`.
    bool Start(std::string& error);

    // One animation frame of the browser at `nowMs`: as many 1/60 s game steps as the time since the last
    // frame holds; the last of them draws.
    void AnimationFrame(double nowMs);

    // What the page and its tests may know, as one JSON object (PageStatus.h).
    std::string StatusJson();
    // Reads the next frame back after it is drawn; its summary (size, distinct colours, lit share) then
    // shows in the status.
    void RequestPixels() { m_PixelsWanted = true; }

private:
    // Hands the engine's drawing phase to the drawer only on the step that an animation frame shows.
    class DrawGate final : public platform::EngineSystem
    {
    public:
        void OnRender() override
        {
            if (open && drawer)
                drawer->OnRender();
        }
        platform::GlesDrawer* drawer = nullptr;
        bool open = false;
    };

    platform::Runtime& GetRuntime() { return m_Session->GetRuntime(); }
    void Step(bool drawn);
    // Reads the canvas's size (which makes the browser lay the page out): at start and after a resize.
    void FollowScreen();
    bool StartDrawer(std::string& error);
    void PrepareFeedback();
    void ListenToThePage();
    void QueueEvents();
    void CancelFingers();
    // Every touch start and mouse press, before the finger reaches the game.
    void OnGesture();
    void FlushJournals();
    // A level ended: the session so far, kept as a replay.
    void KeepReplay();
    void OnHidden();
    void OnContextLost();
    void OnContextRestored();
    void SummarisePixels();

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* app);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* app);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* app);
    static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* event, void* app);
    static EM_BOOL OnResize(int type, const EmscriptenUiEvent* event, void* app);
    static EM_BOOL OnWebGlContext(int type, const void* reserved, void* app);

    WebOptions m_Options;
    // Before the runtime, which its stores tell of every write.
    platform::StoreWrites m_StoreWrites;
    // Before the runtime, so it outlives the world that holds it as a service.
    WebHaptics m_Haptics;
    // The headless front-end's session, so the autoplayer's report on the page is the one fusebolt-sim
    // gives.
    std::unique_ptr<fusebolt_sim::SimSession> m_Session;
    bool m_Reported = false;
    // Real sound, opened on the page's first touch or click (browsers refuse it before one).
    std::unique_ptr<platform::AudioOutput> m_Sound;
    std::string m_Report;
    // What a replay needs to start where this session started.
    std::map<std::string, int> m_StartSettings;
    std::string m_ContentVersion;
    std::unique_ptr<ReplayShelf> m_Replays;
    nlohmann::json m_LastReplay;

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_Context = 0;
    std::unique_ptr<platform::GlesDrawer> m_Drawer;
    DrawGate m_Gate;
    bool m_ContextLost = false;
    bool m_ScreenStale = true;  // the canvas may have a new size: read it before the next step
    bool m_GestureSeen = false; // the page has had its first touch or click

    TouchTranslator m_Touch;
    std::vector<platform::PointerEvent> m_Events;
    StepPacer m_Pacer;
    platform::Vector2Int m_Screen{0, 0};
    double m_PixelRatio = 0.0;
    double m_CssHeight = 0.0;
    StepCosts m_Costs; // every game step, for the page's benchmark
    long long m_FramesDrawn = 0;
    bool m_PixelsWanted = false;
    nlohmann::json m_Pixels;
};
} // namespace web
