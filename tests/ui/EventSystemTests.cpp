// The current event system belongs to its world, hands over when it goes, and event data selects through it.
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/BaseEventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
// Returns a reference to the new component, so a test can compare its address with what Current
// reports.
EventSystem& AddEventSystem(Engine& engine, const char* name)
{
    return engine.GetWorld().CreateObject(name).AddComponent<EventSystem>();
}

TEST(EventSystemCurrent, IsPerWorldAndHandsOverWhenItGoes)
{
    RegisterUiTypes();
    Engine one;
    Engine two;
    EXPECT_EQ(EventSystem::Current(one.GetWorld()), nullptr);
    EventSystem& first = AddEventSystem(one, "first");
    EventSystem& second = AddEventSystem(one, "second");
    EventSystem& other = AddEventSystem(two, "other");
    EXPECT_EQ(EventSystem::Current(one.GetWorld()), &first); // the first enabled one stays current
    EXPECT_EQ(EventSystem::Current(two.GetWorld()), &other);

    // Disabling the current one hands over to second. Enabling first again does not take the place
    // back; first only becomes a candidate, which is why deactivating the object that holds second
    // makes first current once more.
    first.SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(one.GetWorld()), &second);
    first.SetEnabled(true);
    EXPECT_EQ(EventSystem::Current(one.GetWorld()), &second);
    second.Object().SetActive(false);
    EXPECT_EQ(EventSystem::Current(one.GetWorld()), &first);
    one.GetWorld().Destroy(first.Object());
    // Destroy is deferred, so a frame has to run before first is gone and the handover can be
    // checked.
    one.Tick(1.0f / 60.0f);
    EXPECT_EQ(EventSystem::Current(one.GetWorld()), nullptr); // the inactive one cannot take over
    second.Object().SetActive(true);
    EXPECT_EQ(EventSystem::Current(one.GetWorld()), &second);
    EXPECT_EQ(EventSystem::Current(two.GetWorld()), &other);
}

TEST(EventSystemCurrent, EventDataSelectsThroughItsEventSystem)
{
    RegisterUiTypes();
    Engine engine;
    SceneObject& button = engine.GetWorld().CreateObject("button");
    BaseEventData orphan(nullptr);
    orphan.SetSelectedObject(&button); // no event system: nothing to select in
    EXPECT_EQ(orphan.SelectedObject(), nullptr);

    EventSystem& events = AddEventSystem(engine, "events");
    BaseEventData data(EventSystem::Current(engine.GetWorld()));
    data.SetSelectedObject(&button);
    EXPECT_EQ(events.SelectedObject(), &button);
    EXPECT_EQ(data.SelectedObject(), &button);
    // The selection must not outlive its object: after an immediate destroy the event system
    // reports null with no frame in between.
    engine.GetWorld().DestroyImmediate(button);
    EXPECT_EQ(events.SelectedObject(), nullptr);
    // The event data was built on this event system and outlives it, so it has to report null from
    // here on instead of a pointer to a destroyed component.
    engine.GetWorld().DestroyImmediate(events.Object());
    EXPECT_EQ(data.CurrentEventSystem(), nullptr);
}
} // namespace
