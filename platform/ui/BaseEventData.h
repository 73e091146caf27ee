// BaseEventData: a UI event record made for an event system; setting its selected object selects it there.
// Records are transient: they are valid for the call they are passed to.
#pragma once

#include "platform/object/Ref.h"
#include "platform/ui/EventSystem.h"

namespace platform
{
class SceneObject;

class BaseEventData
{
public:
    // `system` may be null (a world without an event system): selection then does nothing.
    explicit BaseEventData(EventSystem* system) : m_System(system) {}
    virtual ~BaseEventData() = default;

    EventSystem* CurrentEventSystem() const { return m_System.Get(); }
    SceneObject* SelectedObject() const
    {
        EventSystem* system = m_System.Get();
        return system ? system->SelectedObject() : nullptr;
    }
    void SetSelectedObject(SceneObject* object)
    {
        if (EventSystem* system = m_System.Get())
            system->SetSelectedObject(object);
    }

    bool Used() const { return m_Used; }
    void Use() { m_Used = true; }

private:
    Ref<EventSystem> m_System;
    bool m_Used = false;
};
} // namespace platform
