// CanvasSafeArea: the size check and the fit.
#include "core/utilities/CanvasSafeArea.h"

#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

#include <climits>
#include <cmath>

namespace Tandrel::Core::Utilities
{
namespace
{
// Truncated toward zero like a plain cast, but a size no int can hold (an absurd screen) stops at the
// limit instead of being undefined.
int WholePixels(float size)
{
    if (std::isnan(size))
        return 0;
    if (size >= 2147483648.0f) // 2^31
        return INT_MAX;
    if (size <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(size);
}
} // namespace

void CanvasSafeArea::Awake()
{
    m_UiRect = platform::Ref<platform::UiRect>(GetComponent<platform::UiRect>());
    if (platform::Transform* parent = GetTransform().Parent())
        m_ParentUiRect = platform::Ref<platform::UiRect>(parent->Object().GetComponent<platform::UiRect>());
}

void CanvasSafeArea::Start()
{
    UpdateTransform();
}

void CanvasSafeArea::Update()
{
    // NOTE: the changed flag is never cleared here, so once it is set the check runs every frame.
    const platform::Transform* parent = GetTransform().Parent();
    if (!parent)
        return;
    if (parent->HasChanged())
        CheckTransform();
}

void CanvasSafeArea::CheckTransform()
{
    const platform::UiRect* parentRect = m_ParentUiRect.Get();
    if (!parentRect)
        return;
    const platform::Rect rect = parentRect->GetRect();
    const platform::Vector3 scale = parentRect->GetTransform().LossyScale();
    const platform::Vector2Int size{WholePixels(rect.width * scale.x), WholePixels(rect.height * scale.y)};
    if (size == m_PreviousParentSize)
        return;
    platform::StartRoutine(*this, UpdateTransformRoutine());
    m_PreviousParentSize = size;
}

platform::Routine CanvasSafeArea::UpdateTransformRoutine()
{
    co_await platform::EndOfFrame();
    UpdateTransform();
}

void CanvasSafeArea::UpdateTransform()
{
    platform::UiRect* rect = m_UiRect.Get();
    if (!rect)
        return;
    const auto* input = GetWorld().FindService<platform::Input>();
    if (!input)
        return;
    const int width = input->ScreenWidth();
    const int height = input->ScreenHeight();
    const platform::Rect screen = GetSourceRect(*input);
    const platform::Rect safeArea = GetScreenSafeArea(*input);
    // The safe area's share of the screen along each axis.
    const float kx = safeArea.width / screen.width;
    const float ky = safeArea.height / screen.height;
    const platform::Rect parent = rect->ParentRect();

    // Stretch along the long axis so that, once scaled by the short axis's share, the panel covers the
    // safe area exactly. A square screen goes the landscape way.
    float scale = 1.0f;
    if (width < height)
    {
        rect->SetSizeDelta({0.0f, (ky / kx - 1.0f) * parent.height});
        scale = kx;
    }
    else
    {
        rect->SetSizeDelta({(kx / ky - 1.0f) * parent.width, 0.0f});
        scale = ky;
    }
    platform::Transform& transform = rect->GetTransform();
    transform.SetLocalScale({scale, scale, 1.0f});
    // Screen pixels taken as local units: the parent covers the screen at one unit per pixel.
    const platform::Vector2 centre = safeArea.Center();
    transform.SetLocalPosition({centre.x - static_cast<float>(input->ScreenWidth()) * 0.5f,
                                centre.y - static_cast<float>(input->ScreenHeight()) * 0.5f, 0.0f});
}

platform::Rect CanvasSafeArea::GetSourceRect(const platform::Input& input)
{
    return {0.0f, 0.0f, static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
}

platform::Rect CanvasSafeArea::GetScreenSafeArea(const platform::Input& input)
{
    return input.SafeArea();
}
} // namespace Tandrel::Core::Utilities
