// UiSystem: walking the canvases' trees for drawing and presses, and turning presses into clicks.
#include "platform/ui/UiSystem.h"

#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTypes.h"

#include <algorithm>

namespace platform
{
namespace
{
// Adding an item twice is normal: SetWorldSpace(true) on a live label calls OnEnable again, and
// the label may already be listed.
template <class T> void AddOnce(std::vector<Ref<T>>& list, T& item)
{
    for (const Ref<T>& r : list)
        if (r.Get() == &item)
            return;
    list.emplace_back(item);
}

// Also drops references whose target is gone. A null item removes just those, which is how the
// collecting methods use it before they dereference the list.
template <class T> void RemoveAndPrune(std::vector<Ref<T>>& list, const T* item)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.Get() == item; }),
        list.end());
}

// The walks look at every component of every UI object: matching the registered type exactly (all these
// types are final) costs a pointer compare where a dynamic_cast costs a search of the class tree.
template <class T> const TypeInfo* TypeOf()
{
    static const TypeInfo* type = &TypeRegistry::Global().Ensure<T>();
    return type;
}

template <class T> T* ExactlyOf(Component* c)
{
    return &c->Type() == TypeOf<T>() ? static_cast<T*>(c) : nullptr;
}

template <class T> T* FindOn(const SceneObject& object)
{
    // Returns the first live component of the type whether or not it is enabled, so callers test
    // that themselves.
    for (const auto& c : object.Components())
        if (T* found = ExactlyOf<T>(c.get()); found && found->IsAlive())
            return found;
    return nullptr;
}

// The graphic a canvas draws for this component, if it is one.
UiGraphic* CanvasGraphic(Component* c)
{
    if (UiImage* image = ExactlyOf<UiImage>(c))
        return image;
    // A world-space label gives null here, so it is neither drawn nor hit as a canvas element;
    // CollectWorldLabels reports it instead.
    TextLabel* label = ExactlyOf<TextLabel>(c);
    return label && !label->WorldSpace() ? label : nullptr;
}

// Whether a press over this object stops at it.
bool TakesPointer(const SceneObject& object)
{
    for (const auto& c : object.Components())
    {
        if (!c->IsActiveAndEnabled())
            continue;
        // An enabled button stops the press even without a graphic, and even when it is not
        // interactable, so the press does not fall through to what lies below.
        if (ExactlyOf<UiButton>(c.get()))
            return true;
        if (UiGraphic* graphic = CanvasGraphic(c.get()); graphic && graphic->RaycastTarget())
            return true;
    }
    return false;
}

UiButton* ButtonAbove(SceneObject* object)
{
    // Lets a press on a label or image inside a button count for that button. A disabled button is
    // passed over and the search goes on upwards.
    for (SceneObject* o = object; o; o = o->ParentObject())
        if (UiButton* button = FindOn<UiButton>(*o); button && button->IsActiveAndEnabled())
            return button;
    return nullptr;
}
} // namespace

UiSystem::UiSystem(Engine& engine) : m_Engine(engine)
{
    // Before any type is looked up, so that each is known by its scene-file name.
    RegisterUiTypes();
    World& world = engine.GetWorld();
    // From here on, labels that go live find the system through the world and add themselves.
    world.SetService<UiSystem>(this);
    // Picks up what was enabled before the system was made.
    for (SceneObject* root : world.RootObjects())
    {
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>())
            if (canvas->IsActiveAndEnabled())
                Add(*canvas);
        for (TextLabel* label : root->GetComponentsInChildren<TextLabel>())
            if (label->IsActiveAndEnabled() && label->WorldSpace())
                Add(*label);
    }
}

UiSystem::~UiSystem()
{
    m_Engine.RemoveSystem(*this);
    // Another system may have taken over the service since; in that case its registration is left
    // alone.
    if (m_Engine.GetWorld().FindService<UiSystem>() == this)
        m_Engine.GetWorld().SetService<UiSystem>(nullptr);
}

void UiSystem::Add(Canvas& canvas)
{
    AddOnce(m_Canvases, canvas);
}
void UiSystem::Remove(Canvas& canvas)
{
    RemoveAndPrune(m_Canvases, &canvas);
}
void UiSystem::Add(TextLabel& label)
{
    AddOnce(m_WorldLabels, label);
}
void UiSystem::Remove(TextLabel& label)
{
    RemoveAndPrune(m_WorldLabels, &label);
}

void UiSystem::OnInput()
{
    RefreshCanvases();
}

void UiSystem::RefreshCanvases()
{
    for (const Ref<Canvas>& canvas : m_Canvases)
        if (canvas)
            canvas->Refresh();
}

void UiSystem::OnUiEvents()
{
    const Input* input = m_Engine.GetWorld().FindService<Input>();
    if (!input)
        return;
    const PrimaryPointer& pointer = input->Pointer();
    if (!pointer.wentDown && !pointer.wentUp)
        return;
    RefreshCanvases();
    if (pointer.wentUp)
        Release(pointer.position, pointer.canceled);
    if (pointer.wentDown)
        Press(pointer.position);
}

void UiSystem::Press(Vector2 point)
{
    UiButton* button = ButtonAt(point);
    // Remembered even when the button is not interactable now, since Click decides that at the
    // release.
    m_Pressed = Ref<UiButton>(button);
    // A press on empty space, or on a button that cannot click, clears the selection.
    if (EventSystem* events = EventSystem::Current(m_Engine.GetWorld()))
        events->SetSelectedObject(button && button->IsInteractable() ? &button->Object() : nullptr);
}

void UiSystem::Release(Vector2 point, bool canceled)
{
    // Taken out and cleared first, so that every way out, a canceled release included, leaves no
    // button held. The reference is also empty when the button was destroyed while it was held.
    Ref<UiButton> pressed = m_Pressed;
    m_Pressed.Reset();
    if (!pressed || canceled)
        return;
    // Buttons are compared, not the objects hit: pressing a button's label and releasing over its
    // image still clicks, while sliding off to another button does not.
    if (ButtonAt(point) != pressed.Get())
        return;
    pressed->Click();
}

SceneObject* UiSystem::ObjectAt(Vector2 screenPoint)
{
    // m_Elements is a buffer shared with CollectDrawItems; each collection overwrites the one
    // before.
    CollectElements(m_Elements);
    return HitAt(m_Elements, screenPoint);
}

UiButton* UiSystem::ButtonAt(Vector2 screenPoint)
{
    return ButtonAbove(ObjectAt(screenPoint));
}

SceneObject* UiSystem::HitAt(const std::vector<Element>& elements, Vector2 point) const
{
    // Elements are stored in drawing order, so going backwards meets the topmost one first.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    {
        // Corners on a world-space canvas are in world units and cannot be compared with a screen
        // point. Skipping an element whose groups do not block raycasts lets the press reach what
        // lies below.
        if (!it->screenSpace || !it->group.blocksRaycasts)
            continue;
        if (TakesPointer(*it->object) && UiRect::QuadContains(it->corners, point))
            return it->object;
    }
    return nullptr;
}

// ---- Walking the trees
// -------------------------------------------------------------------------------------

std::vector<Canvas*> UiSystem::RootCanvases()
{
    std::vector<Canvas*> roots;
    RemoveAndPrune(m_Canvases, static_cast<const Canvas*>(nullptr));
    for (const Ref<Canvas>& canvas : m_Canvases)
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
            roots.push_back(canvas.Get());
    // World canvases under screen ones; then by sort order, then creation.
    std::sort(roots.begin(), roots.end(),
              [](const Canvas* a, const Canvas* b)
              {
                  if (a->IsScreenSpace() != b->IsScreenSpace())
                      return !a->IsScreenSpace();
                  if (a->SortOrder() != b->SortOrder())
                      return a->SortOrder() < b->SortOrder();
                  // std::sort does not keep the order of equal items, so the id settles ties and
                  // overlapping canvases do not swap places between calls.
                  return a->Object().Id() < b->Object().Id();
              });
    return roots;
}

void UiSystem::CollectElements(std::vector<Element>& out)
{
    out.clear();
    for (Canvas* canvas : RootCanvases())
    {
        SceneObject& object = canvas->Object();
        WalkState above;
        // A root canvas may sit under ordinary objects. The walk starts at the canvas, so the pose
        // and group state from above it are fetched here once.
        if (SceneObject* parent = object.ParentObject())
        {
            const Transform& t = parent->GetTransform();
            above.group = UiGroup::StateOf(*parent);
            above.position = t.Position();
            above.rotation = t.Rotation();
            above.scale = t.LossyScale();
        }
        const UiRect* rect = object.GetComponent<UiRect>();
        above.parentRect = rect ? rect->ParentRect() : Rect();
        Walk(object, above, *canvas, out);
    }
}

// Carries the parent's world pose down the tree (as Transform composes it) instead of asking every
// transform for its own, which would walk up to the root again for each element.
void UiSystem::Walk(SceneObject& object, const WalkState& above, const Canvas& canvas,
                    std::vector<Element>& out)
{
    // An inactive object ends the walk for its whole subtree.
    if (!object.ActiveInHierarchy())
        return;
    const Transform& t = object.GetTransform();
    WalkState here;
    // Scale, then rotate, then move: with a parent at (100, 50), unrotated and scaled by 2, a
    // local position of (10, 5) lands at (120, 60).
    here.position = above.position + above.rotation * Vector3::Scale(above.scale, t.LocalPosition());
    here.rotation = above.rotation * t.LocalRotation();
    here.scale = Vector3::Scale(above.scale, t.LocalScale());
    here.group = above.group;
    // Applied on the way down, this folds the groups in the same order as StateOf, without a walk
    // up for each element.
    if (const UiGroup* g = FindOn<UiGroup>(object); g && g->Enabled())
        here.group = g->Under(here.group);
    // An object without a UiRect adds no element but still hands its pose and group state to its
    // children.
    if (const UiRect* rect = FindOn<UiRect>(object))
    {
        const Rect r = rect->RectIn(above.parentRect);
        here.parentRect = r;
        auto place = [&here](float x, float y) {
            return here.position + here.rotation * Vector3::Scale(here.scale, {x, y, 0.0f});
        };
        Element e;
        e.object = &object;
        // The corners must run around the rect, as in UiRect::GetWorldCorners, because
        // QuadContains treats neighbouring entries as edges.
        e.corners[0] = place(r.x, r.y);
        e.corners[1] = place(r.x, r.y + r.height);
        e.corners[2] = place(r.x + r.width, r.y + r.height);
        e.corners[3] = place(r.x + r.width, r.y);
        e.group = here.group;
        e.screenSpace = canvas.IsScreenSpace();
        e.sortOrder = canvas.SortOrder();
        e.unitsToPixels = here.scale.y;
        // Added before the children are walked, so children draw over their parent and later
        // siblings over earlier ones. HitAt relies on this order.
        out.push_back(e);
    }
    for (Transform* child : t.Children())
        Walk(child->Object(), here, canvas, out);
}

// ---- What drawers read
// ----------------------------------------------------------------------------------------

void UiSystem::CollectDrawItems(std::vector<UiDrawItem>& out)
{
    out.clear();
    CollectElements(m_Elements);
    for (const Element& e : m_Elements)
    {
        for (const auto& c : e.object->Components())
        {
            const UiGraphic* graphic = CanvasGraphic(c.get());
            if (!graphic || !graphic->IsActiveAndEnabled())
                continue;
            // An object with several enabled graphics gives one item for each, in component order,
            // all with the same corners.
            UiDrawItem item;
            item.text = ExactlyOf<TextLabel>(c.get());
            item.image = ExactlyOf<UiImage>(c.get());
            item.object = e.object;
            item.graphic = graphic;
            item.screenSpace = e.screenSpace;
            item.sortOrder = e.sortOrder;
            std::copy(std::begin(e.corners), std::end(e.corners), item.corners);
            // For a rotated element the bounds are larger than the element: a 100 by 100 square
            // turned by 45 degrees gets bounds about 141 wide.
            float x0 = e.corners[0].x, x1 = x0, y0 = e.corners[0].y, y1 = y0;
            for (const Vector3& p : e.corners)
            {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            item.screenRect = Rect(x0, y0, x1 - x0, y1 - y0);
            item.color = graphic->GetColor();
            // Example: a graphic with alpha 0.8 under groups that give 0.5 is drawn with 0.4. Only
            // the item's copy changes.
            item.color.a *= e.group.alpha;
            item.unitsToPixels = e.unitsToPixels;
            out.push_back(item);
        }
    }
}

void UiSystem::CollectWorldLabels(std::vector<UiWorldLabel>& out)
{
    out.clear();
    RemoveAndPrune(m_WorldLabels, static_cast<const TextLabel*>(nullptr));
    std::vector<const TextLabel*> labels;
    // SetWorldSpace(false) leaves a label in the list, so the flag is tested again here.
    for (const Ref<TextLabel>& label : m_WorldLabels)
        if (label->IsActiveAndEnabled() && label->WorldSpace())
            labels.push_back(label.Get());
    // The list is in the order labels went live; sorting by id keeps the output independent of
    // that.
    std::sort(labels.begin(), labels.end(),
              [](const TextLabel* a, const TextLabel* b) { return a->Object().Id() < b->Object().Id(); });
    for (const TextLabel* label : labels)
    {
        const Transform& t = label->GetTransform();
        Color color = label->GetColor();
        // No tree walk carries the group state here, so each label looks up through its own
        // parents.
        color.a *= UiGroup::StateOf(label->Object()).alpha;
        out.push_back({label, t.Position(), t.Rotation(), t.LossyScale(), color});
    }
}
} // namespace platform
