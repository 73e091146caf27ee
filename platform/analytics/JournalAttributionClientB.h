// Attribution client B that keeps its calls in a local journal, attribution-b.jsonl in the data folder.
#pragma once

#include "platform/analytics/AttributionClientB.h"
#include "platform/analytics/JournalFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{
// Each call appends its line at once. The developer key never reaches the journal: the init line carries
// the app id and, when a key was given, "dev_key_fingerprint": "sha256:" and the first 8 hex digits of the
// key's SHA-256, enough to tell two configured keys apart and too little to recover one.
// Lines are handed to the system on every call (they survive the game crashing); syncing each one to the
// device as well is a choice of the constructor. Lines that cannot be written stay in memory and go out
// with the next call or at destruction.
class JournalAttributionClientB final : public AttributionClientB
{
public:
    static constexpr const char* kFileName = "attribution-b.jsonl";

    // `writes`, when given, is told of every append that reaches the journal.
    explicit JournalAttributionClientB(const std::filesystem::path& dataFolder,
                                       JournalFile::Durability durability = JournalFile::Durability::Written,
                                       const StoreWrites* writes = nullptr);
    ~JournalAttributionClientB() override;
    JournalAttributionClientB(const JournalAttributionClientB&) = delete;
    JournalAttributionClientB& operator=(const JournalAttributionClientB&) = delete;

    void Init(const std::string& devKey, const std::string& appId) override;
    void Start() override;
    void SendEvent(const std::string& eventName, const StringParams& params) override;

    static std::string DevKeyFingerprint(std::string_view devKey);

    bool HasUnwrittenLines() const { return !m_Unwritten.empty(); }
    const std::filesystem::path& JournalPath() const { return m_Journal.Path(); }

private:
    void Append(const std::string& line);

    JournalFile m_Journal;
    std::string m_Unwritten; // whole lines, oldest first, not yet in the file
    bool m_ReportedMissingKey = false;
};
} // namespace platform
