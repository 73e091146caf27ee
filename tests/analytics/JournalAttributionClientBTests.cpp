// Client B's journal: exact lines written at once, appending across runs, and the developer key kept secret.
#include "platform/analytics/JournalAttributionClientB.h"

#include "tests/analytics/JournalTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using analytics_tests::JournalTestFolder;
using analytics_tests::ReadFile;
using analytics_tests::ReadLines;
using platform::JournalAttributionClientB;
using platform::JournalFile;
using platform::LogCapture;
using platform::LogLevel;
using platform::StringParams;

using Lines = std::vector<std::string>;

// Checks a client that has no flush step: Init, Start and SendEvent each put one line in the
// journal before they return. The write test runs once for each listed durability, while the other
// tests use the constructor's default. The key given to Init may appear only as a fingerprint, so
// one test searches the files and the captured log for the key itself.
const std::string kDevKey = "dk-7Qe2LxV9sPz4mW1rT8yN3";
// The first 8 hex digits of SHA-256("dk-7Qe2LxV9sPz4mW1rT8yN3").
const std::string kDevKeyFingerprint = "sha256:9b1d3914";

// Here even the numbers and the boolean are strings, so the expected JSON has "0" and "true" in
// quotes.
StringParams LevelPayload(const char* result, const char* progress)
{
    StringParams params;
    params.Reserve(5);
    params.Add("level_number", "0");
    params.Add("level_count", "1");
    params.Add("result", result);
    params.Add("progress", progress);
    params.Add("level_random", "true");
    return params;
}

// The parameter is the durability handed to the client. The expected lines are the same for both
// values.
class JournalAttributionClientBWriteTest : public ::testing::TestWithParam<JournalFile::Durability>
{
protected:
    std::filesystem::path Journal() const { return m_Folder.Root() / JournalAttributionClientB::kFileName; }

    JournalTestFolder m_Folder;
};

TEST_P(JournalAttributionClientBWriteTest, EachCallIsInTheJournalWhenItReturns)
{
    JournalAttributionClientB client(m_Folder.Root(), GetParam());

    client.Init(kDevKey, "id1234567890");
    // Comparing the whole file straight after Init shows that the line did not wait for a later
    // call.
    EXPECT_EQ(ReadLines(Journal()), Lines{R"({"init":{"app_id":"id1234567890","dev_key_fingerprint":")" +
                                          kDevKeyFingerprint + "\"}}"});

    client.Start();
    client.SendEvent("level_finish", LevelPayload("restart", "100"));
    EXPECT_EQ(ReadLines(Journal()).size(), 3u);
    // The size check above does not stop the test, so at() is used: it throws if a line is
    // missing, where [] would read out of bounds.
    EXPECT_EQ(ReadLines(Journal()).at(1), R"({"start":true})");
    EXPECT_EQ(
        ReadLines(Journal()).at(2),
        R"({"event":"level_finish","params":{"level_number":"0","level_count":"1","result":"restart","progress":"100","level_random":"true"}})");
    EXPECT_FALSE(client.HasUnwrittenLines());
}

INSTANTIATE_TEST_SUITE_P(BothDurabilities, JournalAttributionClientBWriteTest,
                         ::testing::Values(JournalFile::Durability::Written,
                                           JournalFile::Durability::Synced));

class JournalAttributionClientBTest : public ::testing::Test
{
protected:
    std::filesystem::path Journal() const { return m_Folder.Root() / JournalAttributionClientB::kFileName; }

    JournalTestFolder m_Folder;
};

TEST_F(JournalAttributionClientBTest, DeveloperKeyIsNowhereInTheClear)
{
    // Declared outside the inner scope so that it outlives the client and also covers messages
    // logged during construction and destruction.
    LogCapture log;
    {
        JournalAttributionClientB client(m_Folder.Root());
        client.Init(kDevKey, "id1234567890");
        client.Start();
        client.SendEvent("level_start", LevelPayload("start", "0"));
        // The second key begins with the first, so the searches for kDevKey below catch a leak
        // from either Init call.
        client.Init(kDevKey + "-second-scene", "id1234567890");
    }

    // The walk covers the whole folder, so a copy of the key in a file other than the journal
    // would fail too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Folder.Root()))
        EXPECT_EQ(ReadFile(entry.path()).find(kDevKey), std::string::npos) << entry.path();
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.message.find(kDevKey), std::string::npos) << entry.message;
    // Without this check the searches above would also pass on an empty journal.
    EXPECT_NE(ReadFile(Journal()).find(kDevKeyFingerprint), std::string::npos);
}

TEST_F(JournalAttributionClientBTest, InitWithoutAKeyIsReportedAndCarriesNoFingerprint)
{
    LogCapture log;
    JournalAttributionClientB client(m_Folder.Root());
    client.Init("", "id1234567890");

    // The init line is still written, but the fingerprint field is left out altogether rather than
    // written empty.
    EXPECT_EQ(ReadLines(Journal()), Lines{R"({"init":{"app_id":"id1234567890"}})"});
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST_F(JournalAttributionClientBTest, LaterRunsAppendAndNeverTruncate)
{
    for (int run = 0; run < 2; ++run)
    {
        JournalAttributionClientB client(m_Folder.Root());
        // Start writes its line by itself, so the two runs leave exactly two lines.
        client.Start();
    }

    EXPECT_EQ(ReadLines(Journal()), (Lines{R"({"start":true})", R"({"start":true})"}));
}
} // namespace
