// Attribution client B's journal: one line per call, written at once, the developer key only fingerprinted.
#include "platform/analytics/JournalAttributionClientB.h"

#include "platform/analytics/AnalyticsJson.h"
#include "platform/analytics/Sha256.h"
#include "platform/log/Log.h"

namespace platform
{
// Init and SendEvent build ordered JSON, Start uses a fixed line, and all three pass through
// Append, which offers the whole buffer to the journal. Lines held back by a failure therefore
// reach the file before newer ones, in call order. No call checks that Init or Start came first.
JournalAttributionClientB::JournalAttributionClientB(const std::filesystem::path& dataFolder,
                                                     JournalFile::Durability durability,
                                                     const StoreWrites* writes)
    : m_Journal(dataFolder, kFileName, durability, writes)
{
}

JournalAttributionClientB::~JournalAttributionClientB()
{
    // The empty string adds no line; it only makes Append retry what is held.
    if (HasUnwrittenLines())
        Append(std::string());
}

void JournalAttributionClientB::Init(const std::string& devKey, const std::string& appId)
{
    nlohmann::ordered_json init;
    init["app_id"] = appId;
    // Without a key the init line is still written, just with no fingerprint field.
    if (devKey.empty())
    {
        // Every scene load initialises the client again: say it once, not once a level.
        if (!m_ReportedMissingKey)
            Log::Error("Attribution client B is initialised without a developer key; its events cannot be "
                       "attributed");
        m_ReportedMissingKey = true;
    }
    else
        init["dev_key_fingerprint"] = DevKeyFingerprint(devKey);

    nlohmann::ordered_json line;
    line["init"] = std::move(init);
    Append(AnalyticsJson::ToLine(line));
}

void JournalAttributionClientB::Start()
{
    Append("{\"start\":true}\n");
}

void JournalAttributionClientB::SendEvent(const std::string& eventName, const StringParams& params)
{
    nlohmann::ordered_json line;
    line["event"] = eventName;
    line["params"] = AnalyticsJson::ToJson(params);
    Append(AnalyticsJson::ToLine(line));
}

std::string JournalAttributionClientB::DevKeyFingerprint(std::string_view devKey)
{
    // For the key "abc" this gives "sha256:ba7816bf".
    return "sha256:" + Sha256::HexOf(devKey).substr(0, 8);
}

void JournalAttributionClientB::Append(const std::string& line)
{
    m_Unwritten += line;
    // Only the bytes that reached the file are dropped: if 30 of 50 were written, the last 20 stay
    // and the next append continues mid-line.
    m_Unwritten.erase(0, m_Journal.Append(m_Unwritten));
}
} // namespace platform
