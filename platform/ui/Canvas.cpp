// Canvas: fitting a screen canvas to the screen.
#include "platform/ui/Canvas.h"

#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace platform
{
// Sizes a root screen-space canvas to the screen and scales its transform so that canvas units map
// to pixels. The setters, Awake and OnEnable all end in Refresh, which takes the screen from
// CurrentScreen and the scale from WantedScale, and calls Fit only when either differs from the
// last fit. Until Awake has set m_Awoken, Refresh does nothing, so settings made earlier are just
// stored and take effect at Awake.
void Canvas::SetRenderMode(CanvasRenderMode mode)
{
    m_RenderMode = mode;
    Refresh();
}

void Canvas::SetScaleMode(CanvasScaleMode mode)
{
    m_ScaleMode = mode;
    Refresh();
}

void Canvas::SetReferenceResolution(Vector2 resolution)
{
    m_ReferenceResolution = resolution;
    Refresh();
}

void Canvas::SetMatchWidthOrHeight(float match)
{
    m_MatchWidthOrHeight = match;
    Refresh();
}

void Canvas::SetConstantScaleFactor(float scale)
{
    m_ScaleFactor = scale;
    Refresh();
}

bool Canvas::IsRootCanvas() const
{
    SceneObject* parent = Object().ParentObject();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

// Works on logarithms so that halving and doubling weigh the same in the blend. For a 900x1000
// screen, a 1080x1920 reference and match 1, the blend gives 1000/1920, about 0.52, and a canvas
// about 1728 units wide; with neverWiderThanReference the scale rises to 900/1080, about 0.83, and
// the canvas is 1080x1200.
float Canvas::ScaleFor(Vector2Int screen, Vector2 reference, float match, bool neverWiderThanReference)
{
    const float w = float(screen.x), h = float(screen.y);
    const float refW = reference.x > 0.0f ? reference.x : w;
    const float refH = reference.y > 0.0f ? reference.y : h;
    const float t = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(w / refW);
    const float logH = std::log2(h / refH);
    const float blended = std::exp2(logW + (logH - logW) * t);
    // Only an upright screen: one on its side is meant to be wider, and blends as it always did.
    return neverWiderThanReference && w < h ? std::max(blended, w / refW) : blended;
}

void Canvas::SetNeverWiderThanReference(bool never)
{
    m_NeverWiderThanReference = never;
    Refresh();
}

Vector2Int Canvas::CurrentScreen() const
{
    const Input* input = GetWorld().FindService<Input>();
    return input ? input->ScreenSize() : Input::kDefaultScreenSize;
}

float Canvas::WantedScale(Vector2Int screen) const
{
    if (m_ScaleMode == CanvasScaleMode::ConstantPixelSize)
        return m_ScaleFactor > 0.0f && std::isfinite(m_ScaleFactor) ? m_ScaleFactor : 1.0f;
    return ScaleFor(screen, m_ReferenceResolution, m_MatchWidthOrHeight, m_NeverWiderThanReference);
}

bool Canvas::Refresh()
{
    if (!m_Awoken)
        return false;
    if (!IsScreenSpace() || !IsRootCanvas())
    {
        m_FittedScale = 1.0f;
        return false;
    }
    const Vector2Int screen = CurrentScreen();
    const float scale = WantedScale(screen);
    // The exact float comparison is enough, since unchanged inputs compute the same scale; a
    // changed setting shows up here only through the scale it yields.
    if (m_Fitted && screen == m_FittedScreen && scale == m_FittedScale)
        return false;
    Fit(screen, scale);
    return true;
}

void Canvas::Fit(Vector2Int screen, float scale)
{
    m_FittedScreen = screen;
    m_FittedScale = scale;
    m_Fitted = true;
    UiRect* rect = GetComponent<UiRect>();
    if (!rect)
        return;
    const Vector2 pixels{float(screen.x), float(screen.y)};
    // With both anchors on the same point the size delta is the whole size. A 540x960 screen at
    // scale 0.5 gives a 1080x1920 rect centred at (270, 480).
    rect->m_AnchorMin = Vector2::Zero();
    rect->m_AnchorMax = Vector2::Zero();
    rect->m_Pivot = {0.5f, 0.5f};
    rect->m_SizeDelta = pixels / scale;
    Transform& t = GetTransform();
    t.SetLocalRotation(Quaternion::Identity());
    t.SetLocalScale({scale, scale, 1.0f});
    // Sets the position through the rect, whether it is laid out yet or not, and moves what hangs below.
    rect->SetAnchoredPosition(pixels * 0.5f);
    rect->FollowLayout();
}

void Canvas::Awake()
{
    // A canvas is a rect tree root: give it its rect if the scene did not.
    if (!GetComponent<UiRect>())
        Object().AddComponent<UiRect>();
    // Must come after the rect is added and before Refresh, which returns early while this is
    // false.
    m_Awoken = true;
    Refresh();
}

void Canvas::OnEnable()
{
    if (UiSystem* ui = GetWorld().FindService<UiSystem>())
        ui->Add(*this);
    Refresh();
}

void Canvas::OnDisable()
{
    if (UiSystem* ui = GetWorld().FindService<UiSystem>())
        ui->Remove(*this);
}
} // namespace platform
