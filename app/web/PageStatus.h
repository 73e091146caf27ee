// PageStatus: what the page and its tests may know of the game, as one JSON object: steps and loads, the
// screen and canvas, the player, the menu's and the showing end screen's buttons where a finger would tap
// them, the HUD's smallest text in CSS pixels, the stored progress, the steps' costs, a summary of a drawn
// frame's pixels, the autoplayer's report and the replay of the last run kept. The front-end hands in its
// own side as a PageView; the scene's side is read from the runtime and the scene's look.
#pragma once

#include "app/session/SceneLook.h"
#include "app/web/StepCosts.h"

#include "platform/gles/PixelImage.h"
#include "platform/math/Vector2Int.h"
#include "platform/runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace web
{
struct PageView
{
    platform::Vector2Int canvas; // device pixels
    double pixelRatio = 0.0;     // device pixels per CSS pixel
    double cssHeight = 0.0;      // the canvas's height in CSS pixels
    bool contextLost = false;
    int pictures = 0; // UI sprites with a texture
    // "waiting" until the first touch or click, then "on" (the sound opened) or "off" (no device); the page
    // tells in place of "on" the audio context's state ("suspended", "interrupted") while it does not run.
    const char* sound = "waiting";
    int heldFingers = 0;
    std::optional<int> drawCalls; // of the last frame, once the drawer is up
    long long framesDrawn = 0;    // steps that drew: one an animation frame, however many steps it ran
    const StepCosts* costs = nullptr;
    const nlohmann::json* pixels = nullptr; // PixelSummary of the last frame read back, or null
    const std::string* report = nullptr;    // the autoplayer's report as JSON text, or empty
    // The replay of the last run kept: its file, steps, last pose hash and the session's report; or null.
    const nlohmann::json* lastReplay = nullptr;
};

std::string PageStatusJson(platform::Runtime& runtime, const fusebolt_sim::SceneLook& look,
                           const PageView& view);

// A drawn frame in a few numbers, to tell a real picture from a blank or broken one: its size, how many
// distinct colours a grid of samples finds, and the share of samples that are not near black.
nlohmann::json PixelSummary(const platform::PixelImage& image, long long atStep);
} // namespace web
