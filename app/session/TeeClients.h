// Analytics clients that hand every call on to the real ones and keep a copy for the run report.
#pragma once

#include "platform/analytics/AnalyticsClientA.h"
#include "platform/analytics/AttributionClientB.h"

#include <string>
#include <vector>

namespace fusebolt_sim
{
// Records each analytics event as it is sent, then passes it on to the wrapped client. One record
// type serves both clients: `client` tells which of the two parameter sets is filled, and the
// other stays empty. The session gives both tees the same list, so it holds the events of A and B
// in the order they were sent.
struct SentEvent
{
    std::string client; // "A" or "B"
    std::string name;
    platform::AnalyticsParams paramsA;
    platform::StringParams paramsB;
};

class TeeClientA final : public platform::AnalyticsClientA
{
public:
    TeeClientA(platform::AnalyticsClientA& next, std::vector<SentEvent>& sent) : m_Next(next), m_Sent(sent) {}
    void ReportEvent(const std::string& eventName, const platform::AnalyticsParams& params) override
    {
        m_Sent.push_back({"A", eventName, params, {}});
        m_Next.ReportEvent(eventName, params);
    }
    void Flush() override { m_Next.Flush(); }

private:
    // Held by reference: the wrapped client and the list must outlive the tee.
    platform::AnalyticsClientA& m_Next;
    std::vector<SentEvent>& m_Sent;
};

class TeeClientB final : public platform::AttributionClientB
{
public:
    TeeClientB(platform::AttributionClientB& next, std::vector<SentEvent>& sent) : m_Next(next), m_Sent(sent)
    {
    }
    // Init and Start are passed on without a record.
    void Init(const std::string& devKey, const std::string& appId) override { m_Next.Init(devKey, appId); }
    void Start() override { m_Next.Start(); }
    void SendEvent(const std::string& eventName, const platform::StringParams& params) override
    {
        m_Sent.push_back({"B", eventName, {}, params});
        m_Next.SendEvent(eventName, params);
    }

private:
    platform::AttributionClientB& m_Next;
    std::vector<SentEvent>& m_Sent;
};
} // namespace fusebolt_sim
