// The install-attribution service: initialised with a developer key and an app id, started, sent events.
#pragma once

#include "platform/analytics/StringParams.h"

#include <string>

namespace platform
{
// Called from the main thread only. The developer key is a secret: implementations never log or store it
// in the clear.
class AttributionClientB
{
public:
    virtual ~AttributionClientB() = default;

    // May be called again (a newly loaded scene brings its own key and id); the latest call wins.
    virtual void Init(const std::string& devKey, const std::string& appId) = 0;
    virtual void Start() = 0;

    // The params are copied, the caller may reuse them at once.
    virtual void SendEvent(const std::string& eventName, const StringParams& params) = 0;
};
} // namespace platform
