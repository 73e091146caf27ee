// fusebolt-web: the game in a phone's browser. The shell page mounts the data folder, then calls main with
// the words from the page's address; the frame runs on the browser's animation frames from then on.
#include "app/web/WebApp.h"
#include "app/web/WebOptions.h"

#include <emscripten.h>
#include <fmt/core.h>

#include <memory>
#include <string>
#include <vector>

// Tells the page that the game cannot start, in words a player can read.
EM_JS(void, fusebolt_page_fatal, (const char* text), {
    var message = UTF8ToString(text);
    if (Module["fuseboltFatal"])
        Module["fuseboltFatal"](message);
});

namespace
{
web::WebApp* g_App = nullptr; // the page's one game; lives until the page closes

void AnimationFrame(void*)
{
    g_App->AnimationFrame(emscripten_get_now());
}
} // namespace

// For the page and its tests: the game's state as JSON (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* fusebolt_status()
{
    static std::string status;
    status = g_App ? g_App->StatusJson() : "null";
    return status.c_str();
}

// For tests: the next frame is read back, and summarised in the status.
extern "C" EMSCRIPTEN_KEEPALIVE void fusebolt_request_pixels()
{
    if (g_App)
        g_App->RequestPixels();
}

int main(int argc, char** argv)
{
    web::WebOptions options;
    std::string error;
    std::vector<std::string> ignored;
    const bool understood = web::ParseWebOptions(argc, argv, options, error, ignored);
    for (const std::string& line : ignored)
        fmt::print(stderr, "fusebolt-web: {}\n", line);
    if (!understood)
    {
        fmt::print(stderr, "fusebolt-web: {}\n", error);
        options = web::WebOptions{}; // a bad address still opens the game, from the start
    }
    auto app = std::make_unique<web::WebApp>(options);
    if (!app->Start(error))
    {
        fmt::print(stderr, "fusebolt-web: {}\n", error);
        fusebolt_page_fatal(error.c_str());
        return 1;
    }
    g_App = app.release();
    // 0: the browser's own animation frames; the app paces game steps itself.
    emscripten_set_main_loop_arg(&AnimationFrame, nullptr, 0, 1);
    return 0;
}
