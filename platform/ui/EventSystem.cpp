// EventSystem: taking over as the world's current event system and handing over when it goes.
#include "platform/ui/EventSystem.h"

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

namespace platform
{
// Keeps one enabled event system registered as the world's service, which Current reads back.
// OnEnable claims the service only when it is free, and OnDisable hands it on only if this one
// holds it.
EventSystem* EventSystem::Current(const World& world)
{
    return world.FindService<EventSystem>();
}

void EventSystem::OnEnable()
{
    if (!Current(GetWorld()))
        GetWorld().SetService<EventSystem>(this);
}

void EventSystem::OnDisable()
{
    World& world = GetWorld();
    if (Current(world) != this)
        return;
    EventSystem* next = nullptr;
    for (SceneObject* root : world.RootObjects())
    {
        for (EventSystem* other : root->GetComponentsInChildren<EventSystem>())
            if (other != this && other->IsActiveAndEnabled())
            {
                next = other;
                break;
            }
        if (next)
            break;
    }
    // With no successor this stores null, so the next system enabled can claim the place.
    world.SetService<EventSystem>(next);
}
} // namespace platform
