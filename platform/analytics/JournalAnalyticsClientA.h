// Analytics client A that keeps its events in a local journal, analytics-a.jsonl in the data folder.
#pragma once

#include "platform/analytics/AnalyticsClientA.h"
#include "platform/analytics/JournalFile.h"

#include <filesystem>
#include <string>

namespace platform
{
// Events wait in memory until Flush, which appends them and a {"flush":true} line and syncs the file to
// disk before it returns. When the journal cannot be written, the lines stay in memory and go out with the
// next Flush (or at destruction), so a reported event is only lost if the game ends while the disk fails.
// The journal is only ever appended to, across runs of the game.
class JournalAnalyticsClientA final : public AnalyticsClientA
{
public:
    static constexpr const char* kFileName = "analytics-a.jsonl";

    // `writes`, when given, is told of every append that reaches the journal.
    explicit JournalAnalyticsClientA(const std::filesystem::path& dataFolder,
                                     const StoreWrites* writes = nullptr);
    // Writes what is still buffered, without a flush line: nothing reported is dropped.
    ~JournalAnalyticsClientA() override;
    JournalAnalyticsClientA(const JournalAnalyticsClientA&) = delete;
    JournalAnalyticsClientA& operator=(const JournalAnalyticsClientA&) = delete;

    void ReportEvent(const std::string& eventName, const AnalyticsParams& params) override;
    void Flush() override;

    // True while some lines have not reached the journal yet (buffered, or held back by a failure).
    bool HasUnwrittenLines() const { return !m_Unwritten.empty(); }
    const std::filesystem::path& JournalPath() const { return m_Journal.Path(); }

private:
    void WriteUnwritten();

    JournalFile m_Journal;
    std::string m_Unwritten; // whole lines, oldest first, not yet in the file
};
} // namespace platform
