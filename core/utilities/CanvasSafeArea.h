// CanvasSafeArea: keeps a UI panel inside the screen's safe area (what notches, rounded corners and system
// bars leave free), refitting it when its parent's size in pixels changes.
#pragma once

#include "platform/loop/Routine.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2Int.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiRect.h"

namespace platform
{
class Input;
}

namespace Tandrel::Core::Utilities
{
// Sits on a UI object that carries a UiRect, directly under a full-screen UiRect (typically the canvas),
// with its rect stretched over that parent. The fit keeps the anchors and sets a size delta along the
// screen's long axis, a uniform scale from the safe area's share of the short axis, and a local position
// that puts the panel's centre on the safe area's centre. It has nothing to configure. Without the
// world's Input (screen size and safe area) it leaves the panel alone.
class CanvasSafeArea final : public platform::Component
{
public:
    void Awake() override;
    // The first fit, before the first frame.
    void Start() override;
    // A cheap size check; a change is refitted at the end of the frame, after drawing.
    void Update() override;

private:
    void CheckTransform();
    void UpdateTransform();
    platform::Routine UpdateTransformRoutine();
    // The whole screen in pixels, origin (0, 0).
    static platform::Rect GetSourceRect(const platform::Input& input);
    // The safe area in pixels, origin bottom-left.
    static platform::Rect GetScreenSafeArea(const platform::Input& input);

    platform::Ref<platform::UiRect> m_UiRect;
    platform::Ref<platform::UiRect> m_ParentUiRect;  // none when the parent is not a UI rect
    platform::Vector2Int m_PreviousParentSize{0, 0}; // whole pixels at the last check that found a change
};
} // namespace Tandrel::Core::Utilities
