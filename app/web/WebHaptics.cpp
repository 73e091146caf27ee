// WebHaptics: two small calls into the page.
#include "app/web/WebHaptics.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, fusebolt_has_vibrate, (), {
    return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});
EM_JS(void, fusebolt_vibrate, (int ms), {
    // What the game asked for, for the page's benchmark: how many so far and the last few lengths.
    const asked = Module["fuseboltVibrations"] || (Module["fuseboltVibrations"] = { count: 0, last: [] });
    asked.count++;
    asked.last.push(ms);
    if (asked.last.length > 16) asked.last.shift();
    // Browsers refuse vibration before the page has had a gesture, with a console warning each time; an
    // autoplayed page never has one, so it is not asked.
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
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
