// CustomAnalitycs: the facade that reports the start and end of levels to analytics client A and attribution
// client B. One instance is registered for the whole process; its object survives scene loads.
#pragma once

#include "platform/analytics/AnalyticsParams.h"
#include "platform/analytics/StringParams.h"
#include "platform/object/Component.h"

#include <string>

class CustomAnalitycs : public platform::Component
{
public:
    // The registered instance; none until the first one is created. Never cleared by code.
    static platform::Ref<CustomAnalitycs> Analytics;

    std::string devKeyAppFly; // client B's developer key, set per scene
    std::string appIDAppFly;  // client B's application id, set per scene

    void Awake() override;

    // Sends "level_start": client A's event, client B's event, then client A's flush.
    void LevelStart(const platform::AnalyticsParams& param, const platform::StringParams& paramAFly);
    // Sends "level_finish" the same way.
    void LevelFinish(const platform::AnalyticsParams& param, const platform::StringParams& paramAFly);

    template <class B> static void Reflect(B& t)
    {
        t.Field("devKeyAppFly", &CustomAnalitycs::devKeyAppFly)
            .Field("appIDAppFly", &CustomAnalitycs::appIDAppFly);
    }

private:
    void Send(const std::string& eventName, const platform::AnalyticsParams& param,
              const platform::StringParams& paramAFly);
};
