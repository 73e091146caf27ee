// WebHaptics: two small calls into the page.
#include "app/web/WebHaptics.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, fusebolt_has_vibrate, (), {
    return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});
EM_JS(void, fusebolt_vibrate, (int ms), {
    // Browsers refuse vibration before the page has had a gesture, and say so by returning false.
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function")
        try { navigator.vibrate(ms); } catch (e) {}
});
// clang-format on

namespace web
{
void WebHaptics::Vibrate(int milliseconds)
{
    if (milliseconds > 0)
        fusebolt_vibrate(milliseconds);
}

bool WebHaptics::IsAvailable()
{
    return fusebolt_has_vibrate() != 0;
}
} // namespace web
