// UiSystem: the UI's part of the frame: canvases follow the screen, presses and releases become clicks,
// and drawers get every element's final place and colour in draw order.
//
// A click is a press and a release of the primary pointer (see Input) over the same button. What a press
// reaches is the topmost element under the pointer on a screen canvas (canvases by sort order, then
// creation; within a canvas, later in the tree is on top) that takes the pointer: an enabled UiImage or
// TextLabel that is a raycast target, or an enabled UiButton's own rect, with every UI group above it
// blocking raycasts. The press goes to the nearest enabled UiButton on that element or its parents. The
// release clicks it when the release reaches the same button and the button is interactable then (its
// flag, and every group above it). A press that reaches no button, or a cancelled release, clicks nothing.
// A press also selects the pressed button's object in the current EventSystem (clearing the selection
// when it reaches none).
//
// Installs itself as the world's UiSystem service; add it to the engine's systems (anywhere among them: it
// reads the pointer at the UI step, after every input step).
#pragma once

#include "platform/loop/Engine.h"
#include "platform/math/Vector2.h"
#include "platform/object/Ref.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiGroup.h"

#include <vector>

namespace platform
{
class Canvas;
class TextLabel;
class UiButton;
class UiRect;

class UiSystem final : public EngineSystem
{
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Canvases re-fit to the screen before the frame's components read their rects.
    void OnInput() override;
    void OnUiEvents() override;

    // Every enabled image and canvas label, back to front: world-space canvases first, then screen ones.
    void CollectDrawItems(std::vector<UiDrawItem>& out);
    // Every enabled world-space text label, in creation order.
    void CollectWorldLabels(std::vector<UiWorldLabel>& out);
    // The element a press at this screen point would reach, and the button it would go to (either may be
    // null; the button may be one that is not interactable).
    SceneObject* ObjectAt(Vector2 screenPoint);
    UiButton* ButtonAt(Vector2 screenPoint);

    void RefreshCanvases();

    // Kept up to date by the components themselves.
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Add(TextLabel& label);
    void Remove(TextLabel& label);

private:
    struct Element
    {
        SceneObject* object = nullptr;
        Vector3 corners[4];
        UiGroupState group;
        bool screenSpace = true;
        int sortOrder = 0;
        float unitsToPixels = 1.0f;
    };

    std::vector<Canvas*> RootCanvases();
    void CollectElements(std::vector<Element>& out);
    // What a parent hands its children during a walk.
    struct WalkState
    {
        Rect parentRect;
        UiGroupState group;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
    };
    void Walk(SceneObject& object, const WalkState& above, const Canvas& canvas, std::vector<Element>& out);
    SceneObject* HitAt(const std::vector<Element>& elements, Vector2 point) const;
    void Press(Vector2 point);
    void Release(Vector2 point, bool canceled);

    Engine& m_Engine;
    std::vector<Ref<Canvas>> m_Canvases;
    std::vector<Ref<TextLabel>> m_WorldLabels;
    std::vector<Element> m_Elements; // reused between passes
    Ref<UiButton> m_Pressed;
};
} // namespace platform
