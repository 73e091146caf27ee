// Analytics client A's journal: events buffered in memory, appended and synced on flush.
#include "platform/analytics/JournalAnalyticsClientA.h"

#include "platform/analytics/AnalyticsJson.h"

namespace platform
{
JournalAnalyticsClientA::JournalAnalyticsClientA(const std::filesystem::path& dataFolder,
                                                 const StoreWrites* writes)
    : m_Journal(dataFolder, kFileName, JournalFile::Durability::Synced, writes)
{
}

JournalAnalyticsClientA::~JournalAnalyticsClientA()
{
    if (HasUnwrittenLines())
        WriteUnwritten();
}

void JournalAnalyticsClientA::ReportEvent(const std::string& eventName, const AnalyticsParams& params)
{
    // Serialised now, so the buffer holds the values as they were at the call.
    nlohmann::ordered_json line;
    line["event"] = eventName;
    line["params"] = AnalyticsJson::ToJson(params);
    m_Unwritten += AnalyticsJson::ToLine(line);
}

void JournalAnalyticsClientA::Flush()
{
    m_Unwritten += "{\"flush\":true}\n";
    WriteUnwritten();
}

void JournalAnalyticsClientA::WriteUnwritten()
{
    m_Unwritten.erase(0, m_Journal.Append(m_Unwritten));
}
} // namespace platform
