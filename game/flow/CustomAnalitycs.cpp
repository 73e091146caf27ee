// CustomAnalitycs: registration and the two reports.
#include "game/flow/CustomAnalitycs.h"

#include "platform/analytics/AnalyticsClientA.h"
#include "platform/analytics/AttributionClientB.h"
#include "platform/object/World.h"

// Fans each level report out to two analytics services from one object kept across scene loads.
// Awake registers the first instance, marks later ones for destruction and starts client B.
// LevelStart and LevelFinish differ only in the event name they pass to Send, which skips a client
// whose service is not found and still reports to the other.
platform::Ref<CustomAnalitycs> CustomAnalitycs::Analytics;

void CustomAnalitycs::Awake()
{
    platform::World& world = GetWorld();
    // The Ref reads as none once its object is destroyed, so a later instance can then register.
    if (!Analytics)
        Analytics = platform::Ref<CustomAnalitycs>(this);
    else
        world.Destroy(Object()); // at the end of the frame; the steps below still run

    // Every instance, discarded duplicates included, (re)starts client B with its own configuration.
    if (auto* clientB = world.FindService<platform::AttributionClientB>())
    {
        clientB->Init(devKeyAppFly, appIDAppFly);
        clientB->Start();
    }
    world.KeepAcrossLoads(Object());
}

void CustomAnalitycs::LevelStart(const platform::AnalyticsParams& param,
                                 const platform::StringParams& paramAFly)
{
    Send("level_start", param, paramAFly);
}

void CustomAnalitycs::LevelFinish(const platform::AnalyticsParams& param,
                                  const platform::StringParams& paramAFly)
{
    Send("level_finish", param, paramAFly);
}

void CustomAnalitycs::Send(const std::string& eventName, const platform::AnalyticsParams& param,
                           const platform::StringParams& paramAFly)
{
    platform::World& world = GetWorld();
    auto* clientA = world.FindService<platform::AnalyticsClientA>();
    auto* clientB = world.FindService<platform::AttributionClientB>();
    if (clientA)
        clientA->ReportEvent(eventName, param);
    if (clientB)
        clientB->SendEvent(eventName, paramAFly);
    // Client A's event has to be reported before this flush can cover it.
    if (clientA)
        clientA->Flush();
}
