// UiRect: the UI pose of an object: anchors in its parent's rect, pivot, size and anchored position.
//
// Layout, per axis, in the parent's local space (the parent's UiRect; none counts as an empty rect at 0):
// - size = parent size * (anchorMax - anchorMin) + sizeDelta
// - the anchor reference point = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot)
// - local position (of the pivot) = anchor reference point + anchoredPosition
// GetRect() is the rect in the object's own space: x, y = -pivot * size, width and height = size.
//
// Position, rotation and scale live in the object's Transform, as for any object, so game code reads and
// writes GetTransform().LocalPosition() to move a UI element; anchoredPosition is a view of the same
// position. When the rect is created (Awake) the x and y of its local position are laid out from the stored
// anchoredPosition (z is kept). After that, whatever changes the anchor reference point (a parent that
// changes size, the screen through the canvas, new anchors or pivot) moves the local position with it, so
// anchoredPosition stays; moving the transform changes anchoredPosition. After a re-parent the local
// position is kept and anchoredPosition is measured in the new parent.
#pragma once

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace platform
{
class Canvas;

class UiRect final : public Component
{
public:
    Vector2 AnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return m_Pivot; }
    void SetPivot(Vector2 pivot);
    Vector2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // The rect in its own local space (units of its canvas), around its pivot.
    Rect GetRect() const;
    // The same for a known parent rect (walks over a tree pass the parent's rect down).
    Rect RectIn(const Rect& parentRect) const;
    // The parent's rect, or an empty rect at 0 when the parent has no UiRect.
    Rect ParentRect() const;
    UiRect* ParentUiRect() const;

    // Corners in world space: bottom-left, top-left, top-right, bottom-right. For a screen canvas the
    // world is in pixels, origin bottom-left.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // The screen-aligned bounds of the corners (pixels, for rects on a screen canvas).
    Rect ScreenRect() const;
    // Whether a screen point lies inside the rect as it is placed (rotated and scaled); an empty or
    // collapsed rect contains nothing.
    bool ContainsScreenPoint(Vector2 point) const;
    static bool QuadContains(const Vector3 (&corners)[4], Vector2 point);

    void Awake() override;
    void OnBeforeSerialize() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("anchorMin", &UiRect::m_AnchorMin)
            .Field("anchorMax", &UiRect::m_AnchorMax)
            .Field("pivot", &UiRect::m_Pivot)
            .Field("sizeDelta", &UiRect::m_SizeDelta)
            .Field("anchoredPosition", &UiRect::m_AnchoredPosition);
    }

private:
    friend class Canvas;

    Vector2 AnchorReference(const Rect& parentRect) const;
    // Places the local position from the stored anchoredPosition and starts following the parent.
    void LayOut();
    // Moves the local position with the anchor reference point, so that anchoredPosition stays.
    void FollowParent();
    // The same for this rect and every rect below it, after a change of shape.
    void FollowLayout();

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100.0f, 100.0f};
    Vector2 m_AnchoredPosition; // stored form; while laid out, the transform holds the position

    bool m_LaidOut = false;
    Vector2 m_AnchorReference;  // where the local position was last measured from
    Ref<Transform> m_LaidOutIn; // the parent it was measured in
};
} // namespace platform
