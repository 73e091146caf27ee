// EventSystem: the world's current UI event system and its selected object.
//
// The current one is kept per world (as a world service), never for the whole process: the first enabled
// EventSystem becomes current, and when the current one is disabled or destroyed another enabled one in
// the same world takes over (or there is none).
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace platform
{
class World;
class SceneObject;

class EventSystem final : public Component
{
public:
    // Null when the world has no enabled EventSystem.
    static EventSystem* Current(const World& world);

    SceneObject* SelectedObject() const { return m_Selected.Get(); }
    // Null clears the selection.
    void SetSelectedObject(SceneObject* object) { m_Selected = Ref<SceneObject>(object); }

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<SceneObject> m_Selected;
};
} // namespace platform
