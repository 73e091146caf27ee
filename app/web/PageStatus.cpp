// PageStatus: the page's status object and the pixel summary.
#include "app/web/PageStatus.h"

#include "game/flow/ProgressKeys.h"
#include "game/player/PlayerInput.h"

#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace web
{
namespace
{
// Buttons where a finger would tap them: CSS pixels from the canvas's top-left.
nlohmann::json ButtonsJson(platform::Runtime& runtime, const std::vector<fusebolt_sim::ScreenButton>& entries,
                           const PageView& view)
{
    // Starts as an array, so a screen with nothing to tap gives [] and not null.
    nlohmann::json buttons = nlohmann::json::array();
    const platform::Vector2Int screen = runtime.input.ScreenSize();
    for (const fusebolt_sim::ScreenButton& entry : entries)
    {
        // Only buttons that would answer a tap are listed, so a test can tell a disabled or hidden
        // button by its absence.
        const platform::UiButton* button = entry.button.Get();
        if (!button || !button->IsInteractable() || !button->Object().ActiveInHierarchy())
            continue;
        const platform::Rect r = entry.rect ? entry.rect->ScreenRect() : platform::Rect{};
        // A button without an area has nothing to tap. The pixel ratio divides below and is 0 in a
        // PageView that has not been filled in, in which case the list stays empty.
        if (r.width <= 0.0f || r.height <= 0.0f || view.pixelRatio <= 0.0)
            continue;
        // The UI is laid out for the engine's screen and drawn scaled to the canvas.
        const double sx = static_cast<double>(view.canvas.x) / screen.x,
                     sy = static_cast<double>(view.canvas.y) / screen.y;
        const platform::Vector2 c = r.Center();
        // The engine's y grows upwards and CSS y downwards, hence the subtraction. With a 1080 x
        // 1920 screen on a 540 x 960 canvas at ratio 2 (480 CSS pixels high), the centre (540,
        // 480) becomes x = 540 * 0.5 / 2 = 135 and y = 480 - 480 * 0.5 / 2 = 360.
        buttons.push_back({{"name", button->Object().Name()},
                           {"x", c.x * sx / view.pixelRatio},
                           {"y", view.cssHeight - c.y * sy / view.pixelRatio}});
    }
    return buttons;
}

// The smallest text the HUD shows, in CSS pixels: its font size as drawn on the canvas.
nlohmann::json SmallestHudTextCss(platform::Runtime& runtime, const PageView& view)
{
    platform::SceneObject* hud = runtime.GetWorld().FindByName("HUD");
    const platform::Vector2Int screen = runtime.input.ScreenSize();
    // Null says there is nothing to measure; a number here would read as a real text size.
    if (!hud || !hud->ActiveInHierarchy() || screen.x <= 0 || view.pixelRatio <= 0.0)
        return nullptr;
    // Zero stands for "no label measured yet" until the loop ends.
    double smallest = 0.0;
    for (const platform::TextLabel* label : hud->GetComponentsInChildren<platform::TextLabel>())
    {
        if (!label->Enabled() || label->Text().empty())
            continue;
        // The label's size is multiplied by its accumulated scale, parents included, to get its
        // height on the engine's screen.
        const double onScreen = label->FontSize() * label->GetTransform().LossyScale().y;
        // From the engine's screen to the canvas, then to CSS pixels: size 40 at scale 0.5 is 20,
        // on a canvas half the screen's width 10, and at ratio 2 it is 5.
        const double css = onScreen * view.canvas.x / screen.x / view.pixelRatio;
        if (smallest == 0.0 || css < smallest)
            smallest = css;
    }
    return smallest > 0.0 ? nlohmann::json(smallest) : nlohmann::json(nullptr);
}
} // namespace

std::string PageStatusJson(platform::Runtime& runtime, const fusebolt_sim::SceneLook& look,
                           const PageView& view)
{
    nlohmann::json status;
    // Fields that depend on the costs are guarded here and further down, since a view may come
    // without them.
    status["steps"] = view.costs ? view.costs->Steps() : 0;
    status["framesDrawn"] = view.framesDrawn;
    status["buildIndex"] = runtime.scenes.ActiveBuildIndex();
    status["loads"] = runtime.scenes.LoadCount();
    status["screen"] = {runtime.input.ScreenSize().x, runtime.input.ScreenSize().y};
    status["canvas"] = {view.canvas.x, view.canvas.y};
    status["pixelRatio"] = view.pixelRatio;
    status["contextLost"] = view.contextLost;
    status["pictures"] = view.pictures;
    status["sound"] = view.sound;
    status["heldFingers"] = view.heldFingers;
    // Without a player the key is missing altogether, unlike the fields at the end, which are
    // present as null.
    if (look.player)
    {
        const platform::Vector3 at = look.player->GetTransform().Position();
        status["player"] = {at.x, at.y, at.z};
    }
    // The end buttons below follow the same two questions with the win screen first, so the win
    // list is used if both hold, and an empty list if neither does.
    status["winShowing"] = look.WinShowing();
    status["loseShowing"] = look.LoseShowing();
    status["buttons"] = ButtonsJson(runtime, look.menuButtons, view);
    // The showing end screen's buttons.
    status["endButtons"] = ButtonsJson(runtime,
                                       look.WinShowing()    ? look.winButtons
                                       : look.LoseShowing() ? look.loseButtons
                                                            : std::vector<fusebolt_sim::ScreenButton>{},
                                       view);
    status["hudTextCss"] = SmallestHudTextCss(runtime, view);
    nlohmann::json settings = nlohmann::json::object();
    namespace keys = Tandrel::Template00::ProgressKeys;
    // The stored keys double as the field names in the JSON, so renaming a key changes what
    // readers of the status must look for.
    for (const char* key : {keys::CurenetLevel, keys::TotalScore, keys::Level, keys::LevelFake})
        settings[key] = runtime.settings->GetInt(key);
    status["settings"] = settings;
    status["settingsSaved"] = runtime.settings->IsSaved();
    if (view.costs)
    {
        status["stepMsMean"] = view.costs->MeanMs();
        status["stepMsMax"] = view.costs->MaxMs();
        // The recent figures may not be available even when the costs are; the median and P95
        // fields are then left out.
        if (const auto recent = view.costs->RecentFigures())
        {
            status["stepMsMedian"] = recent->medianMs;
            status["stepMsP95"] = recent->p95Ms;
        }
    }
    if (view.drawCalls)
        status["drawCalls"] = *view.drawCalls;
    // A missing pointer and a JSON null both come out as null, so a reader needs one test only.
    status["pixels"] = view.pixels && !view.pixels->is_null() ? *view.pixels : nlohmann::json(nullptr);
    // The report arrives as text and is parsed so that it nests as an object instead of a quoted
    // string. It must be valid JSON, because parse throws otherwise.
    status["report"] =
        view.report && !view.report->empty() ? nlohmann::json::parse(*view.report) : nlohmann::json(nullptr);
    status["lastReplay"] =
        view.lastReplay && !view.lastReplay->is_null() ? *view.lastReplay : nlohmann::json(nullptr);
    return status.dump();
}

nlohmann::json PixelSummary(const platform::PixelImage& image, long long atStep)
{
    std::vector<std::uint32_t> colours;
    int lit = 0, samples = 0;
    // The steps aim at about 48 rows and 27 columns whatever the image's size: 960 x 540 gives
    // steps of 20 both ways. Integer division can add samples (95 rows step by 1), and the minimum
    // of 1 keeps the loops moving on small images.
    for (int y = 0; y < image.height; y += std::max(1, image.height / 48))
        for (int x = 0; x < image.width; x += std::max(1, image.width / 27))
        {
            const auto p = image.At(x, y);
            ++samples;
            // The three channels are summed, so (8, 8, 8) at 24 still counts as dark and (9, 8, 8)
            // as lit.
            lit += (p[0] + p[1] + p[2]) > 24 ? 1 : 0;
            // Only the top four bits of each channel are kept, so slight shading does not count as
            // a new colour: (200, 120, 40) becomes 0xC72, and a red of 207 would give the same.
            const std::uint32_t c = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            // A linear search is enough here, as there can be no more entries than grid samples.
            if (std::find(colours.begin(), colours.end(), c) == colours.end())
                colours.push_back(c);
        }
    // An empty image takes no samples and reports a lit share of 0 instead of dividing by zero.
    return {{"width", image.width},
            {"height", image.height},
            {"distinctColours", colours.size()},
            {"litShare", samples > 0 ? static_cast<double>(lit) / samples : 0.0},
            {"atStep", atStep}};
}
} // namespace web
