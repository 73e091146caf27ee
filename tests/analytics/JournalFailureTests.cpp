// Journals that cannot be written: reported once per kind of failure with the file's name, no crash, and
// nothing lost once the folder can be written again.
#include "platform/analytics/JournalAnalyticsClientA.h"
#include "platform/analytics/JournalAttributionClientB.h"

#include "tests/analytics/JournalTestFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using analytics_tests::JournalTestFolder;
using analytics_tests::ReadLines;
using analytics_tests::WriteFile;
using platform::AnalyticsParams;
using platform::JournalAnalyticsClientA;
using platform::JournalAttributionClientB;
using platform::LogCapture;
using platform::LogLevel;
using platform::StringParams;

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Each breakage blocks one step of an append (Break clears what an earlier repair left); Repair undoes it.
// Tests run as any user, root included, so none relies on permission bits.
struct Breakage
{
    // Picks the branch in DataFolder, Break and Repair by comparison, and ends up as the last part
    // of each test's name, so it must be unique and made of letters and digits only.
    const char* name;
    // Matched as a substring of the error line, so the rest of the line may change freely.
    const char* expectedWords; // what the error line says went wrong
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const Breakage& breakage, std::ostream* out)
{
    *out << breakage.name;
}

// DiskFull has no comparison of its own: Break and Repair treat every name they do not recognise
// as that case, so a new entry here needs its own branch there.
const Breakage kBreakages[] = {
    {"FolderUnderAFile", "cannot create its folder"},
    {"JournalIsAFolder", "cannot be opened"},
    {"DiskFull", "cannot be written"},
};

class JournalFailureTest : public ::testing::TestWithParam<Breakage>
{
protected:
    // The data folder the clients get; for FolderUnderAFile it sits below a regular file.
    fs::path DataFolder() const
    {
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        return std::string(GetParam().name) == "FolderUnderAFile" ? m_Folder.Root() / "blocker" / "data"
                                                                  : m_Folder.Root();
    }

    void Break(const char* fileName)
    {
        // Clears the path first, because creating a symlink or folder fails where something
        // already exists. ClientAFailingAgainAfterARepairIsReportedAgain depends on it: its second
        // Break finds the journal that the Flush before it wrote.
        Repair(fileName);
        const std::string name = GetParam().name;
        if (name == "FolderUnderAFile")
            WriteFile(m_Folder.Root() / "blocker", "not a folder");
        else if (name == "JournalIsAFolder")
            fs::create_directory(DataFolder() / fileName);
        else
            fs::create_symlink("/dev/full", DataFolder() / fileName);
    }

    // May run when nothing is broken, since remove_all accepts a missing path. It removes a
    // symlink itself and not its target, and it also deletes a journal already written there.
    void Repair(const char* fileName)
    {
        const std::string name = GetParam().name;
        if (name == "FolderUnderAFile")
            fs::remove_all(m_Folder.Root() / "blocker");
        else
            fs::remove_all(DataFolder() / fileName);
    }

    void ExpectOneErrorNaming(const LogCapture& log, const fs::path& journal) const
    {
        const auto errors = log.Messages(LogLevel::Error);
        // The assertion leaves this helper before errors[0] is read from an empty list; the
        // calling test still runs on.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(journal.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(GetParam().expectedWords), std::string::npos) << errors[0];
    }

    JournalTestFolder m_Folder;
};

TEST_P(JournalFailureTest, ClientAReportsOnceKeepsItsLinesAndWritesThemOnceRepaired)
{
    Break(JournalAnalyticsClientA::kFileName);
    JournalAnalyticsClientA client(DataFolder());
    LogCapture log;

    client.ReportEvent("level_start", AnalyticsParams{{"level_number", 0}});
    client.Flush();
    client.ReportEvent("level_finish", AnalyticsParams{{"result", "luse"}});
    client.Flush();
    client.Flush();

    // Two events and three flushes have met the broken path by now, and together they may give
    // only one line.
    ExpectOneErrorNaming(log, client.JournalPath());
    EXPECT_TRUE(client.HasUnwrittenLines());

    Repair(JournalAnalyticsClientA::kFileName);
    client.Flush();

    EXPECT_FALSE(client.HasUnwrittenLines());
    // Every Flush adds its own marker line: three while the journal was broken and one after the
    // repair make four, beside the two events, all in call order.
    EXPECT_EQ(ReadLines(client.JournalPath()),
              (Lines{R"({"event":"level_start","params":{"level_number":0}})", R"({"flush":true})",
                     R"({"event":"level_finish","params":{"result":"luse"}})", R"({"flush":true})",
                     R"({"flush":true})", R"({"flush":true})"}));
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST_P(JournalFailureTest, ClientAFailingAgainAfterARepairIsReportedAgain)
{
    JournalAnalyticsClientA client(DataFolder());
    LogCapture log;
    Break(JournalAnalyticsClientA::kFileName);
    client.Flush();
    Repair(JournalAnalyticsClientA::kFileName);
    // This Flush gives the client one working append between the two breakages, which makes the
    // second failure a new one to report.
    client.Flush();
    Break(JournalAnalyticsClientA::kFileName);
    client.Flush();

    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 2u);
}

TEST_P(JournalFailureTest, ClientADestroyedWhileBrokenDoesNotCrash)
{
    Break(JournalAnalyticsClientA::kFileName);
    LogCapture log;
    {
        // The inner scope ends the client before the errors are counted, while the capture is
        // still listening, so an attempt made on destruction is included in the one error allowed.
        JournalAnalyticsClientA client(DataFolder());
        client.ReportEvent("level_start", AnalyticsParams());
    }

    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST_P(JournalFailureTest, ClientBReportsOnceKeepsItsLinesAndWritesThemOnceRepaired)
{
    Break(JournalAttributionClientB::kFileName);
    JournalAttributionClientB client(DataFolder());
    LogCapture log;

    client.Init("dk-secret-key-123", "id1234567890");
    client.Start();
    client.SendEvent("level_start", StringParams{{"progress", "0"}});

    ExpectOneErrorNaming(log, client.JournalPath());
    EXPECT_TRUE(client.HasUnwrittenLines());

    Repair(JournalAttributionClientB::kFileName);
    // No flush is needed here: the next event after the repair carries out the three lines held
    // back, ahead of its own.
    client.SendEvent("level_finish", StringParams{{"progress", "100"}});

    const Lines lines = ReadLines(client.JournalPath());
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 matches only at the start of the line, so this checks a prefix and
    // leaves the fields after app_id open.
    EXPECT_EQ(lines[0].rfind(R"({"init":{"app_id":"id1234567890")", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], R"({"start":true})");
    EXPECT_EQ(lines[2], R"({"event":"level_start","params":{"progress":"0"}})");
    EXPECT_EQ(lines[3], R"({"event":"level_finish","params":{"progress":"100"}})");
    EXPECT_FALSE(client.HasUnwrittenLines());
}

TEST_P(JournalFailureTest, ClientBWritesWhatItHeldBackWhenDestroyed)
{
    Break(JournalAttributionClientB::kFileName);
    LogCapture log;
    {
        JournalAttributionClientB client(DataFolder());
        client.Start();
        Repair(JournalAttributionClientB::kFileName);
        // Repairing the folder writes nothing by itself; the line stays held until the client is
        // destroyed at the end of this scope.
        EXPECT_TRUE(client.HasUnwrittenLines());
    }

    EXPECT_EQ(ReadLines(DataFolder() / JournalAttributionClientB::kFileName), Lines{R"({"start":true})"});
}

// The generator replaces the default numeric suffixes, so a failing test's name tells which
// breakage it ran under.
INSTANTIATE_TEST_SUITE_P(Breakages, JournalFailureTest, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& param)
                         { return std::string(param.param.name); });
} // namespace
