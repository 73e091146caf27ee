// Client A's journal: exact lines, typed values, flush lines, buffering and appending across runs.
#include "platform/analytics/JournalAnalyticsClientA.h"

#include "tests/analytics/JournalTestFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using analytics_tests::JournalTestFolder;
using analytics_tests::ReadFile;
using analytics_tests::ReadLines;
using analytics_tests::WriteFile;
using platform::AnalyticsParams;
using platform::JournalAnalyticsClientA;

using Lines = std::vector<std::string>;

// Drives the client through ReportEvent, Flush and destruction, then reads the journal back from
// disk and compares it with literal JSON lines. Each test has its own fixture and so its own
// m_Folder, while clients are built inside the test body, which lets a test decide when one is
// destroyed or start a second one on the same folder. Most lines are compared as text, so key
// order and the quoting of values count as much as the content.
const std::string kFlushLine = R"({"flush":true})";

// The order of the Add calls is the key order the expected lines show. Numbers, text and a boolean
// are mixed on purpose: level_number 0 must come out bare, while progress "0" must stay quoted.
AnalyticsParams LevelPayload(int levelNumber, int levelCount, const char* result, const char* progress)
{
    AnalyticsParams params;
    params.Reserve(5);
    params.Add("level_number", levelNumber);
    params.Add("level_count", levelCount);
    params.Add("result", result);
    params.Add("progress", progress);
    params.Add("level_random", true);
    return params;
}

class JournalAnalyticsClientATest : public ::testing::Test
{
protected:
    std::filesystem::path Journal() const { return m_Folder.Root() / JournalAnalyticsClientA::kFileName; }

    JournalTestFolder m_Folder;
};

struct PayloadCase
{
    const char* eventName;
    int levelNumber;
    int levelCount;
    const char* result;
    const char* progress;
    const char* line;
};

TEST_F(JournalAnalyticsClientATest, FlushWritesEachEventWithTypedValuesInOrderThenAFlushLine)
{
    // The last case passes a level count of -1, which must reach the journal unchanged rather than
    // be dropped or clamped.
    const PayloadCase kCases[] = {
        {"level_start", 0, 1, "start", "0",
         R"({"event":"level_start","params":{"level_number":0,"level_count":1,"result":"start","progress":"0","level_random":true}})"},
        {"level_finish", 3, 8, "win", "100",
         R"({"event":"level_finish","params":{"level_number":3,"level_count":8,"result":"win","progress":"100","level_random":true}})"},
        {"level_finish", 2, -1, "luse", "100",
         R"({"event":"level_finish","params":{"level_number":2,"level_count":-1,"result":"luse","progress":"100","level_random":true}})"},
    };

    JournalAnalyticsClientA client(m_Folder.Root());
    Lines expected;
    for (const PayloadCase& c : kCases)
    {
        client.ReportEvent(c.eventName, LevelPayload(c.levelNumber, c.levelCount, c.result, c.progress));
        // Flushing inside the loop puts a flush line after each event, so three cases give six
        // lines.
        client.Flush();
        expected.push_back(c.line);
        expected.push_back(kFlushLine);
    }

    EXPECT_EQ(ReadLines(Journal()), expected);
    EXPECT_FALSE(client.HasUnwrittenLines());
}

TEST_F(JournalAnalyticsClientATest, EventsWaitInMemoryUntilFlush)
{
    JournalAnalyticsClientA client(m_Folder.Root());
    client.ReportEvent("a", AnalyticsParams{{"n", 1}});
    client.ReportEvent("b", AnalyticsParams());

    // The file must not exist at all yet: neither building the client nor reporting events may
    // touch the disk.
    EXPECT_FALSE(std::filesystem::exists(Journal()));
    EXPECT_TRUE(client.HasUnwrittenLines());

    client.Flush();
    // A flush with nothing buffered still leaves its own line, so the two events are followed by
    // two flush lines.
    client.Flush();
    EXPECT_EQ(ReadLines(Journal()), (Lines{R"({"event":"a","params":{"n":1}})",
                                           R"({"event":"b","params":{}})", kFlushLine, kFlushLine}));
}

TEST_F(JournalAnalyticsClientATest, DestructionWritesBufferedEventsWithoutAFlushLine)
{
    {
        JournalAnalyticsClientA client(m_Folder.Root());
        client.ReportEvent("flushed", AnalyticsParams());
        client.Flush();
        // This event is still in memory when the scope closes, so only the destructor can write
        // it.
        client.ReportEvent("pending", AnalyticsParams{{"result", "luse"}});
    }

    // The last line is the pending event: with no flush line after it, a reader can tell that the
    // run ended without a final Flush.
    EXPECT_EQ(ReadLines(Journal()), (Lines{R"({"event":"flushed","params":{}})", kFlushLine,
                                           R"({"event":"pending","params":{"result":"luse"}})"}));
}

TEST_F(JournalAnalyticsClientATest, LaterRunsAppendAndNeverTruncate)
{
    // Each pass is one run with a new client on the same folder. The run number goes into
    // level_number, so 0 followed by 1 shows that the first run's lines survive and stay ahead of
    // the second's.
    for (int run = 0; run < 2; ++run)
    {
        JournalAnalyticsClientA client(m_Folder.Root());
        client.ReportEvent("level_start", AnalyticsParams{{"level_number", run}});
        client.Flush();
    }

    EXPECT_EQ(ReadLines(Journal()),
              (Lines{R"({"event":"level_start","params":{"level_number":0}})", kFlushLine,
                     R"({"event":"level_start","params":{"level_number":1}})", kFlushLine}));
}

TEST_F(JournalAnalyticsClientATest, CreatesAMissingDataFolder)
{
    // Two levels are missing here, so creating just the last folder would not be enough.
    const auto folder = m_Folder.Root() / "user" / "fusebolt";
    JournalAnalyticsClientA client(folder);
    client.Flush();

    EXPECT_EQ(ReadLines(folder / JournalAnalyticsClientA::kFileName), Lines{kFlushLine});
}

TEST_F(JournalAnalyticsClientATest, LineTornByAnEarlierCrashIsEndedBeforeNewLines)
{
    // The first line is complete, but the second stops in mid-word with no line break, as a write
    // cut short would leave it. Appending straight after it would glue the next event onto the
    // fragment and spoil both.
    WriteFile(Journal(), kFlushLine + "\n{\"event\":\"lev");

    JournalAnalyticsClientA client(m_Folder.Root());
    client.ReportEvent("level_start", AnalyticsParams());
    client.Flush();

    // The fragment is kept as a line of its own rather than removed, so one old line, the fragment
    // and two new lines make four.
    EXPECT_EQ(ReadLines(Journal()),
              (Lines{kFlushLine, R"({"event":"lev)", R"({"event":"level_start","params":{}})", kFlushLine}));
}

TEST_F(JournalAnalyticsClientATest, AwkwardTextStaysOneValidJsonLine)
{
    // Quotes, newlines and a byte that is not UTF-8 must neither split the line nor throw.
    JournalAnalyticsClientA client(m_Folder.Root());
    client.ReportEvent("odd\"name\n", AnalyticsParams{{"key\"\n", "bad \xff byte"}});
    client.Flush();

    const Lines lines = ReadLines(Journal());
    // A raw line break in the name or key would raise the count above two. The check is fatal
    // because lines[0] is read next.
    ASSERT_EQ(lines.size(), 2u) << ReadFile(Journal());
    // Parsing throws on invalid JSON, which fails the test. The name and key must come back
    // exactly, while the value with the bad byte is not compared.
    const auto event = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(event["event"], "odd\"name\n");
    EXPECT_TRUE(event["params"].contains("key\"\n"));
}

TEST_F(JournalAnalyticsClientATest, EventIsCopiedAtTheCall)
{
    JournalAnalyticsClientA client(m_Folder.Root());
    // The payload lives on the heap so that it can be destroyed before Flush. A client that kept
    // only a pointer or reference would then read freed memory.
    auto params = std::make_unique<AnalyticsParams>(AnalyticsParams{{"level_count", 4}});
    client.ReportEvent("level_start", *params);
    params.reset();
    client.Flush();

    EXPECT_EQ(ReadLines(Journal()).front(), R"({"event":"level_start","params":{"level_count":4}})");
}
} // namespace
