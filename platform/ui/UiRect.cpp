// UiRect: rect arithmetic and keeping anchored positions while the layout around them changes.
#include "platform/ui/UiRect.h"

#include "platform/object/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
Vector2 Xy(Vector3 v)
{
    return {v.x, v.y};
}

// Twice the signed area of the triangle a, b, p: positive when p lies to the left of the line from
// a to b, negative to the right, zero on it.
float Cross(Vector2 a, Vector2 b, Vector2 p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
} // namespace

void UiRect::SetAnchorMin(Vector2 anchor)
{
    m_AnchorMin = anchor;
    FollowLayout();
}

void UiRect::SetAnchorMax(Vector2 anchor)
{
    m_AnchorMax = anchor;
    FollowLayout();
}

void UiRect::SetPivot(Vector2 pivot)
{
    m_Pivot = pivot;
    FollowLayout();
}

void UiRect::SetSizeDelta(Vector2 sizeDelta)
{
    m_SizeDelta = sizeDelta;
    FollowLayout();
}

Vector2 UiRect::AnchoredPosition() const
{
    // Until LayOut has run, the transform does not hold this position yet, so the stored value is
    // the answer.
    if (!m_LaidOut)
        return m_AnchoredPosition;
    // A re-parent keeps the local position: measure it in the new parent.
    const Vector2 reference =
        m_LaidOutIn.Get() == GetTransform().Parent() ? m_AnchorReference : AnchorReference(ParentRect());
    return Xy(GetTransform().LocalPosition()) - reference;
}

void UiRect::SetAnchoredPosition(Vector2 position)
{
    m_AnchoredPosition = position;
    if (!m_LaidOut)
        return;
    // The new local position is built from m_AnchorReference, so that has to be current. Without
    // this, a position set after a re-parent would be measured from the old parent's reference.
    FollowParent();
    Vector3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition(
        {m_AnchorReference.x + position.x, m_AnchorReference.y + position.y, local.z});
}

Rect UiRect::RectIn(const Rect& parentRect) const
{
    // Example: a parent 800 wide, anchors 0 and 1 and a sizeDelta of -20 give w = 780, and pivot
    // 0.5 puts x at -390. With equal anchors the parent term vanishes and the size is sizeDelta
    // alone.
    const float w = parentRect.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x;
    const float h = parentRect.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y;
    return Rect(-m_Pivot.x * w, -m_Pivot.y * h, w, h);
}

Rect UiRect::GetRect() const
{
    return RectIn(ParentRect());
}

UiRect* UiRect::ParentUiRect() const
{
    Transform* parent = GetTransform().Parent();
    return parent ? parent->Object().GetComponent<UiRect>() : nullptr;
}

Rect UiRect::ParentRect() const
{
    const UiRect* parent = ParentUiRect();
    // GetRect and ParentRect call each other up the tree, so one call costs a walk that ends at
    // the first parent without a UiRect.
    return parent ? parent->GetRect() : Rect();
}

Vector2 UiRect::AnchorReference(const Rect& parentRect) const
{
    // Example: a parent rect with x = -400 and width 800, anchors 0.25 and 0.75 and pivot 0 give
    // ax = 0.25 and a reference x of -200.
    const float ax = m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x;
    const float ay = m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y;
    return {parentRect.x + parentRect.width * ax, parentRect.y + parentRect.height * ay};
}

void UiRect::GetWorldCorners(Vector3 (&corners)[4]) const
{
    const Rect r = GetRect();
    const Transform& t = GetTransform();
    corners[0] = t.TransformPoint({r.x, r.y, 0.0f});
    corners[1] = t.TransformPoint({r.x, r.y + r.height, 0.0f});
    corners[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f});
    corners[3] = t.TransformPoint({r.x + r.width, r.y, 0.0f});
}

Rect UiRect::ScreenRect() const
{
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool UiRect::ContainsScreenPoint(Vector2 point) const
{
    Vector3 c[4];
    GetWorldCorners(c);
    return QuadContains(c, point);
}

bool UiRect::QuadContains(const Vector3 (&corners)[4], Vector2 point)
{
    // A collapsed quad (zero scale or size) would have every edge test at zero: it holds nothing.
    float area = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3& a = corners[i];
        const Vector3& b = corners[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    // Written as a negated comparison so that a NaN area is refused as well.
    if (!(std::fabs(area) > 1e-6f))
        return false;
    bool anyNegative = false, anyPositive = false;
    for (int i = 0; i < 4; ++i)
    {
        const float side = Cross(Xy(corners[i]), Xy(corners[(i + 1) % 4]), point);
        anyNegative = anyNegative || side < 0.0f;
        anyPositive = anyPositive || side > 0.0f;
    }
    // Being on one side of all four edges means inside, whichever way round the corners run, so a
    // mirrored rect works too. A point on an edge gives zero there, which counts for neither side,
    // so the border belongs to the rect.
    return !(anyNegative && anyPositive);
}

void UiRect::Awake()
{
    LayOut();
}

void UiRect::OnBeforeSerialize()
{
    // Moving the transform leaves the stored field behind, so it is brought up to date before it
    // is written.
    if (m_LaidOut)
        m_AnchoredPosition = AnchoredPosition();
}

void UiRect::LayOut()
{
    m_AnchorReference = AnchorReference(ParentRect());
    m_LaidOutIn = Ref<Transform>(GetTransform().Parent());
    m_LaidOut = true;
    const Vector3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition(
        {m_AnchorReference.x + m_AnchoredPosition.x, m_AnchorReference.y + m_AnchoredPosition.y, local.z});
}

void UiRect::FollowParent()
{
    if (!m_LaidOut)
        return;
    const Vector2 reference = AnchorReference(ParentRect());
    Transform& t = GetTransform();
    // After a re-parent only the record changes: the local position stays and is measured from the
    // new reference from now on.
    if (m_LaidOutIn.Get() != t.Parent())
        m_LaidOutIn = Ref<Transform>(t.Parent());
    else if (!(reference == m_AnchorReference))
    {
        // The offset is taken from the old reference, so m_AnchorReference may only be replaced
        // afterwards. Example: the reference goes from 100 to 150, local x from 130 to 180, and
        // the offset stays 30.
        const Vector3 local = t.LocalPosition();
        const Vector2 anchored = Xy(local) - m_AnchorReference;
        t.SetLocalPosition({reference.x + anchored.x, reference.y + anchored.y, local.z});
    }
    m_AnchorReference = reference;
}

void UiRect::FollowLayout()
{
    FollowParent();
    // The descent stops at a child without a UiRect: rects below it see an empty parent rect, so a
    // change of shape up here cannot move their reference.
    for (Transform* child : GetTransform().Children())
        if (UiRect* rect = child->Object().GetComponent<UiRect>())
            rect->FollowLayout();
}
} // namespace platform
