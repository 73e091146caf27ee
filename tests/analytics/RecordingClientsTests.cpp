// Recording clients: every call kept in order, with its payload, and one order across both clients.
#include "platform/analytics/RecordingAnalyticsClientA.h"
#include "platform/analytics/RecordingAttributionClientB.h"

#include <gtest/gtest.h>

namespace
{
using platform::AnalyticsParams;
using platform::RecordedCallKind;
using platform::RecordingAnalyticsClientA;
using platform::RecordingAttributionClientB;
using platform::StringParams;

// Each call must leave its own record, so two flushes around a second event give four entries and
// a Flush count of 2, rather than one merged flush.
TEST(RecordingClientsTest, ClientARecordsEventsAndFlushesInOrder)
{
    RecordingAnalyticsClientA client;
    // Kept in a variable so the whole payload can be compared later; it mixes a number, a text and
    // a bool, so a recorder that turned values into text would fail the comparison.
    const AnalyticsParams start{{"level_number", 0}, {"result", "start"}, {"level_random", true}};
    client.ReportEvent("level_start", start);
    client.Flush();
    client.ReportEvent("level_finish", AnalyticsParams{{"result", "luse"}});
    client.Flush();

    const auto& calls = client.Calls();
    // An ASSERT rather than an EXPECT, because the indexed reads below would run past the end of a
    // shorter list.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, RecordedCallKind::Event);
    EXPECT_EQ(calls[0].eventName, "level_start");
    EXPECT_EQ(calls[0].params, start);
    EXPECT_EQ(calls[1].kind, RecordedCallKind::Flush);
    EXPECT_EQ(calls[2].eventName, "level_finish");
    EXPECT_EQ(calls[3].kind, RecordedCallKind::Flush);
    EXPECT_EQ(client.Count(RecordedCallKind::Flush), 2u);

    client.Clear();
    EXPECT_TRUE(client.Calls().empty());
}

TEST(RecordingClientsTest, ClientBRecordsInitStartAndEvents)
{
    RecordingAttributionClientB client;
    client.Init("dk-first", "id-first");
    client.Start();
    client.SendEvent("level_start", StringParams{{"progress", "0"}});
    // A second Init must be added as a fourth record, not replace the first one. Its empty key is
    // recorded with hasDevKey false, while the id is still kept.
    client.Init("", "id-second");

    const auto& calls = client.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, RecordedCallKind::Init);
    EXPECT_EQ(calls[0].appId, "id-first");
    EXPECT_TRUE(calls[0].hasDevKey);
    EXPECT_EQ(calls[0].devKey, "dk-first");
    EXPECT_EQ(calls[1].kind, RecordedCallKind::Start);
    EXPECT_EQ(calls[2].kind, RecordedCallKind::Event);
    EXPECT_EQ(calls[2].eventName, "level_start");
    EXPECT_EQ(calls[2].params, (StringParams{{"progress", "0"}}));
    EXPECT_EQ(calls[3].appId, "id-second");
    EXPECT_FALSE(calls[3].hasDevKey);
}

TEST(RecordingClientsTest, SequenceOrdersCallsAcrossBothClients)
{
    RecordingAnalyticsClientA a;
    RecordingAttributionClientB b;
    a.ReportEvent("level_start", AnalyticsParams());
    b.SendEvent("level_start", StringParams());
    a.Flush();

    // The calls run a, b, a, so b's number must fall between a's two. Separate counters in each
    // client could not satisfy both lines. Just the order is compared, so the test does not depend
    // on where the numbering starts.
    EXPECT_LT(a.Calls()[0].sequence, b.Calls()[0].sequence);
    EXPECT_LT(b.Calls()[0].sequence, a.Calls()[1].sequence);
}
} // namespace
