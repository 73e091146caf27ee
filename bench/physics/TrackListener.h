// Counts what a runner hears, as the game's contact handlers would look at each event.
#pragma once

#include "platform/object/Component.h"
#include "platform/physics/Volume.h"

namespace bench_physics
{
class TrackListener : public platform::Component
{
public:
    int events = 0;
    void OnTriggerEnter(platform::Volume&) override { ++events; }
    void OnTriggerStay(platform::Volume&) override { ++events; }
    void OnTriggerExit(platform::Volume&) override { ++events; }
};
} // namespace bench_physics
