// Canvas: the root of a UI tree: fits a screen canvas to the screen and scales it from its reference size.
//
// A screen canvas drives its own object: its UiRect becomes the screen divided by the scale factor (in
// canvas units), and its transform sits at the screen's centre with the scale factor as its scale, so the
// world space of everything under it is screen pixels, origin bottom-left. Keep screen canvases at the root
// of the scene. With ScaleWithScreenSize the scale blends, in log space, between fitting the reference
// width (matchWidthOrHeight 0) and the reference height (1): scale = 2^lerp(log2(W/refW), log2(H/refH),
// match). With neverWiderThanReference an upright screen (W < H) gets at least W/refW, so the canvas never
// spans more than the reference width: on an upright screen broader than the reference's shape (the page
// of a phone on its side shows the game in a squarish strip) the layout keeps its width and its text the
// size it was made for, at the cost of height. A screen on its side blends as without it.
// With ConstantPixelSize the scale is scaleFactor. The screen is the world's Input service's (540x960
// without one); the canvas follows it at the UI system's steps, or at once through Refresh().
//
// A world-space canvas keeps its own UiRect and transform; its elements are drawn in the scene and take no
// pointer presses. A canvas below another canvas is part of that canvas's tree and drives nothing.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/object/Component.h"
#include "platform/object/Serialization.h"

#include <utility>

namespace platform
{
class UiRect;

enum class CanvasRenderMode
{
    ScreenSpace,
    WorldSpace
};

enum class CanvasScaleMode
{
    ConstantPixelSize,
    ScaleWithScreenSize
};

template <> struct EnumNames<CanvasRenderMode>
{
    static constexpr bool available = true;
    static constexpr std::pair<CanvasRenderMode, const char*> values[] = {
        {CanvasRenderMode::ScreenSpace, "ScreenSpace"}, {CanvasRenderMode::WorldSpace, "WorldSpace"}};
};

template <> struct EnumNames<CanvasScaleMode>
{
    static constexpr bool available = true;
    static constexpr std::pair<CanvasScaleMode, const char*> values[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

class Canvas final : public Component
{
public:
    CanvasRenderMode RenderMode() const { return m_RenderMode; }
    void SetRenderMode(CanvasRenderMode mode);
    CanvasScaleMode ScaleMode() const { return m_ScaleMode; }
    void SetScaleMode(CanvasScaleMode mode);
    Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    void SetConstantScaleFactor(float scale);
    // Canvases with a higher order draw over, and take presses before, those with a lower one.
    int SortOrder() const { return m_SortOrder; }
    void SetSortOrder(int order) { m_SortOrder = order; }

    bool IsScreenSpace() const { return m_RenderMode == CanvasRenderMode::ScreenSpace; }
    // No canvas above it.
    bool IsRootCanvas() const;
    // Screen pixels per canvas unit, as last fitted (1 for a world-space canvas).
    float ScaleFactor() const { return m_FittedScale; }
    // The screen it was last fitted to.
    Vector2Int FittedScreen() const { return m_FittedScreen; }
    // Re-fits a root screen canvas when the screen or its settings changed; true when it did.
    bool Refresh();

    // The scale for a screen; reference sizes that are not positive count as the screen itself.
    static float ScaleFor(Vector2Int screen, Vector2 reference, float match,
                          bool neverWiderThanReference = false);
    void SetNeverWiderThanReference(bool never);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("renderMode", &Canvas::m_RenderMode)
            .Field("scaleMode", &Canvas::m_ScaleMode)
            .Field("referenceResolution", &Canvas::m_ReferenceResolution)
            .Field("matchWidthOrHeight", &Canvas::m_MatchWidthOrHeight)
            .Field("neverWiderThanReference", &Canvas::m_NeverWiderThanReference)
            .Field("scaleFactor", &Canvas::m_ScaleFactor)
            .Field("sortOrder", &Canvas::m_SortOrder);
    }

private:
    Vector2Int CurrentScreen() const;
    float WantedScale(Vector2Int screen) const;
    void Fit(Vector2Int screen, float scale);

    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpace;
    CanvasScaleMode m_ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 m_ReferenceResolution{1080.0f, 1920.0f}; // canvas units
    float m_MatchWidthOrHeight = 0.0f;               // 0 = fit the width, 1 = fit the height
    bool m_NeverWiderThanReference = false; // upright: the scale is at least screen width / reference width
    float m_ScaleFactor = 1.0f;             // ConstantPixelSize: pixels per unit (not positive = 1)
    int m_SortOrder = 0;

    Vector2Int m_FittedScreen;
    float m_FittedScale = 1.0f;
    bool m_Fitted = false;
    bool m_Awoken = false;
};
} // namespace platform
