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

#include <algorithm>

namespace platform
{
namespace
{
template <class T> void AddOnce(std::vector<Ref<T>>& list, T& item)
{
    for (const Ref<T>& r : list)
        if (r.Get() == &item)
            return;
    list.emplace_back(item);
}

template <class T> void RemoveAndPrune(std::vector<Ref<T>>& list, const T* item)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.Get() == item; }),
        list.end());
}

// Whether a press over this object stops at it.
bool TakesPointer(const SceneObject& object)
{
    for (const auto& c : object.Components())
    {
        if (!c->IsActiveAndEnabled())
            continue;
        if (dynamic_cast<const UiButton*>(c.get()))
            return true;
        if (auto* label = dynamic_cast<const TextLabel*>(c.get()); label && label->WorldSpace())
            continue;
        if (auto* graphic = dynamic_cast<const UiGraphic*>(c.get()); graphic && graphic->RaycastTarget())
            return true;
    }
    return false;
}

UiButton* ButtonAbove(SceneObject* object)
{
    for (SceneObject* o = object; o; o = o->ParentObject())
        if (UiButton* button = o->GetComponent<UiButton>(); button && button->IsActiveAndEnabled())
            return button;
    return nullptr;
}
} // namespace

UiSystem::UiSystem(Engine& engine) : m_Engine(engine)
{
    World& world = engine.GetWorld();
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
    m_Pressed = Ref<UiButton>(button);
    if (EventSystem* events = EventSystem::Current(m_Engine.GetWorld()))
        events->SetSelectedGameObject(button && button->IsInteractable() ? &button->Object() : nullptr);
}

void UiSystem::Release(Vector2 point, bool canceled)
{
    Ref<UiButton> pressed = m_Pressed;
    m_Pressed.Reset();
    if (!pressed || canceled)
        return;
    if (ButtonAt(point) != pressed.Get())
        return;
    pressed->Click();
}

SceneObject* UiSystem::ObjectAt(Vector2 screenPoint)
{
    CollectElements(m_Elements);
    return HitAt(m_Elements, screenPoint);
}

UiButton* UiSystem::ButtonAt(Vector2 screenPoint)
{
    return ButtonAbove(ObjectAt(screenPoint));
}

SceneObject* UiSystem::HitAt(const std::vector<Element>& elements, Vector2 point) const
{
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    {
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
        SceneObject* parent = object.ParentObject();
        const UiGroupState above = parent ? UiGroup::StateOf(*parent) : UiGroupState{};
        const UiRect* rect = object.GetComponent<UiRect>();
        Walk(object, rect ? rect->ParentRect() : Rect(), above, *canvas, out);
    }
}

void UiSystem::Walk(SceneObject& object, const Rect& parentRect, UiGroupState group, const Canvas& canvas,
                    std::vector<Element>& out)
{
    if (!object.ActiveInHierarchy())
        return;
    if (const UiGroup* g = object.GetComponent<UiGroup>(); g && g->Enabled())
        group = g->Under(group);
    const UiRect* rect = object.GetComponent<UiRect>();
    Rect r;
    if (rect)
    {
        r = rect->RectIn(parentRect);
        const Transform& t = object.GetTransform();
        const Vector3 position = t.Position();
        const Quaternion rotation = t.Rotation();
        const Vector3 scale = t.LossyScale();
        auto place = [&](float x, float y) {
            return position + rotation * Vector3::Scale(scale, {x, y, 0.0f});
        };
        Element e;
        e.object = &object;
        e.corners[0] = place(r.x, r.y);
        e.corners[1] = place(r.x, r.y + r.height);
        e.corners[2] = place(r.x + r.width, r.y + r.height);
        e.corners[3] = place(r.x + r.width, r.y);
        e.group = group;
        e.screenSpace = canvas.IsScreenSpace();
        e.sortOrder = canvas.SortOrder();
        e.unitsToPixels = scale.y;
        out.push_back(e);
    }
    for (Transform* child : object.GetTransform().Children())
        Walk(child->Object(), r, group, canvas, out);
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
            auto* graphic = dynamic_cast<const UiGraphic*>(c.get());
            if (!graphic || !graphic->IsActiveAndEnabled())
                continue;
            UiDrawItem item;
            item.text = dynamic_cast<const TextLabel*>(graphic);
            if (item.text && item.text->WorldSpace())
                continue;
            item.image = dynamic_cast<const UiImage*>(graphic);
            item.object = e.object;
            item.graphic = graphic;
            item.screenSpace = e.screenSpace;
            item.sortOrder = e.sortOrder;
            std::copy(std::begin(e.corners), std::end(e.corners), item.corners);
            float x0 = e.corners[0].x, x1 = x0, y0 = e.corners[0].y, y1 = y0;
            for (const Vector3& p : e.corners)
            {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            item.screenRect = Rect(x0, y0, x1 - x0, y1 - y0);
            item.color = graphic->GetColor();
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
    for (const Ref<TextLabel>& label : m_WorldLabels)
        if (label->IsActiveAndEnabled() && label->WorldSpace())
            labels.push_back(label.Get());
    std::sort(labels.begin(), labels.end(),
              [](const TextLabel* a, const TextLabel* b) { return a->Object().Id() < b->Object().Id(); });
    for (const TextLabel* label : labels)
    {
        const Transform& t = label->GetTransform();
        Color color = label->GetColor();
        color.a *= UiGroup::StateOf(label->Object()).alpha;
        out.push_back({label, t.Position(), t.Rotation(), t.LossyScale(), color});
    }
}
} // namespace platform
