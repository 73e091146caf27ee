// The analytics facade: one registered instance across scene loads, the payloads and the call order.
#include "tests/flow/RecordingController.h"
#include "tests/support/Harness.h"

#include "game/flow/CustomAnalitycs.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/LevelReport.h"
#include "game/flow/ProgressKeys.h"

#include "platform/analytics/JournalAnalyticsClientA.h"
#include "platform/analytics/JournalAttributionClientB.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Tandrel::Template00;
using fusebolt_test::Harness;
using fusebolt_test::RecordingController;
using platform::RecordedCallKind;

namespace
{
// The fixture loads real scenes through a Harness and reads what the two analytics clients
// received. Client A gets typed values and a flush, client B gets text, and the tests compare
// their logs by content and by order. Types are registered in SetUp, after the Harness member is
// constructed but before a test body loads a scene. Each test gets its own Harness, while
// CustomAnalitycs::Analytics and the type registry are static and outlast it.
class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFlowTypes();
        platform::TypeRegistry::Global().Register<RecordingController>("RecordingController");
    }
    Harness game{std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content"};
};

// Returns the keys in the order the container yields them, so comparing the result with a list
// checks the order as well as the presence of keys.
std::vector<std::string> Keys(const platform::AnalyticsParams& p)
{
    std::vector<std::string> out;
    for (const auto& [k, v] : p)
        out.push_back(k);
    return out;
}

TEST_F(AnalyticsTest, FirstInstanceRegistersAndSurvivesLoadsWhileLaterOnesGoButRestartClientB)
{
    ASSERT_TRUE(game.Load(0));
    // The reference is copied before the second load so that the static one can later be compared
    // with it.
    platform::Ref<CustomAnalitycs> first = CustomAnalitycs::Analytics;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Object().Name(), "Analytics");

    game.scenes.LoadScene(1);
    game.Tick();
    EXPECT_TRUE(first) << "the registered facade survives the load";
    EXPECT_EQ(CustomAnalitycs::Analytics.Get(), first.Get());
    // Held as a Ref because the object is destroyed by the next tick: the Ref then tests false,
    // where a plain pointer would still look set.
    platform::Ref<platform::SceneObject> newcomer(game.Find("Analytics2"));
    ASSERT_TRUE(newcomer) << "the newcomer lives until the end of its first frame";
    game.Tick();
    EXPECT_FALSE(newcomer);

    // Each facade makes one Init and Start pair, so two scenes give four calls: 0 and 1 from the
    // first scene, 2 and 3 from the second. The size is asserted first because the lines below
    // index into the list.
    const auto& calls = game.clientB.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, RecordedCallKind::Init);
    EXPECT_EQ(calls[0].devKey, "first-key");
    EXPECT_EQ(calls[0].appId, "app.first");
    EXPECT_EQ(calls[1].kind, RecordedCallKind::Start);
    EXPECT_EQ(calls[2].devKey, "second-key") << "the discarded duplicate still initialises client B";
    EXPECT_EQ(calls[2].appId, "app.second");
    EXPECT_EQ(calls[3].kind, RecordedCallKind::Start);
}

// One report and what each client should see. The results are separate fields because a loss is
// reported as "luse" to client A and as "restart" to client B. The start flag picks SendStart or
// SendFinish, and with it the event name.
struct PayloadCase
{
    const char* occasion;
    const char* resultA;
    const char* resultB;
    const char* progress;
    bool start;
};

TEST_F(AnalyticsTest, PayloadsCarryTheirKeysInOrderWithTheirOwnTypes)
{
    const PayloadCase cases[] = {{"start", "start", "start", "0", true},
                                 {"win", "win", "win", "100", false},
                                 {"loss", "luse", "restart", "100", false}};
    ASSERT_TRUE(game.Load(1));
    // The stored level is 3 while the scene's build index is 1, so a payload that mixed up
    // level_number and level_count would fail.
    game.Settings().SetInt(ProgressKeys::CurenetLevel, 3);
    for (const PayloadCase& c : cases)
    {
        // Loading the scene already made client B calls, and each case adds more. Without
        // clearing, the exact counts and the fixed indexes below would not hold.
        game.clientA.Clear();
        game.clientB.Clear();
        LevelReport report = LevelReport::Build(game.World(), c.resultA, c.resultB, c.progress);
        c.start ? report.SendStart() : report.SendFinish();
        const char* event = c.start ? "level_start" : "level_finish";

        // Client A receives two calls for one report, the event at index 0 and the flush at index
        // 1.
        ASSERT_EQ(game.clientA.Calls().size(), 2u) << c.occasion;
        const auto& a = game.clientA.Calls()[0];
        EXPECT_EQ(a.eventName, event);
        EXPECT_EQ(Keys(a.params), (std::vector<std::string>{"level_number", "level_count", "result",
                                                            "progress", "level_random"}));
        // std::get throws when the variant holds another type, so these lines check the stored
        // type together with the value.
        EXPECT_EQ(std::get<std::int32_t>(*a.params.Find("level_number")), 1)
            << "the build index, not the level";
        EXPECT_EQ(std::get<std::int32_t>(*a.params.Find("level_count")), 3);
        EXPECT_EQ(std::get<std::string>(*a.params.Find("result")), c.resultA);
        EXPECT_EQ(std::get<std::string>(*a.params.Find("progress")), c.progress) << "progress is text";
        EXPECT_EQ(std::get<bool>(*a.params.Find("level_random")), true);
        EXPECT_EQ(game.clientA.Calls()[1].kind, RecordedCallKind::Flush);

        ASSERT_EQ(game.clientB.Calls().size(), 1u);
        const auto& b = game.clientB.Calls()[0];
        EXPECT_EQ(b.eventName, event);
        // Client B gets the same five keys with every value as text: build index 1 becomes "1",
        // level 3 becomes "3" and the flag becomes "true".
        const platform::StringParams expected{{"level_number", "1"},
                                              {"level_count", "3"},
                                              {"result", c.resultB},
                                              {"progress", c.progress},
                                              {"level_random", "true"}};
        EXPECT_EQ(b.params, expected) << c.occasion;

        // Sequence numbers are comparable across the two recorders, which is what lets the test
        // order calls made on different clients.
        EXPECT_LT(a.sequence, b.sequence) << "client A's event, then client B's, then A's flush";
        EXPECT_LT(b.sequence, game.clientA.Calls()[1].sequence);
    }
}

TEST_F(AnalyticsTest, AFreshInstallReportsBuildIndexZeroAndTheStoredLevel)
{
    ASSERT_TRUE(game.Load(0));
    LevelReport report = LevelReport::Build(game.World(), "start", "start", "0");
    EXPECT_EQ(std::get<std::int32_t>(*report.param.Find("level_number")), 0);
    EXPECT_EQ(std::get<std::int32_t>(*report.param.Find("level_count")), 0) << "nothing stored yet reads 0";
    // Build picks up the stored level, so the report has to be built again after the change. The
    // count then goes from 0 to "1", read here from the text payload.
    game.Settings().SetInt(ProgressKeys::CurenetLevel, 1);
    report = LevelReport::Build(game.World(), "start", "start", "0");
    EXPECT_EQ(*report.paramAFly.Find("level_count"), "1");
}

TEST_F(AnalyticsTest, ReportsWithoutARegisteredFacadeAreDroppedQuietly)
{
    ASSERT_TRUE(game.Load(2)); // a scene without an analytics object
    // The static reference could carry over from an earlier test in the same process, so the test
    // first makes certain that it is empty.
    ASSERT_FALSE(CustomAnalitycs::Analytics);
    LevelReport::Build(game.World(), "start", "start", "0").SendStart();
    EXPECT_TRUE(game.clientA.Calls().empty());
}

TEST_F(AnalyticsTest, JournalsHoldTheExactLinesAndNoKey)
{
    platform::JournalAnalyticsClientA journalA(game.data.Path());
    platform::JournalAttributionClientB journalB(game.data.Path());
    // The journals must be in place before the load, because client B is initialised and started
    // while the scene comes up, and those calls are the first two lines expected in its file.
    game.World().SetService<platform::AnalyticsClientA>(&journalA);
    game.World().SetService<platform::AttributionClientB>(&journalB);
    ASSERT_TRUE(game.Load(0));
    game.Settings().SetInt(ProgressKeys::CurenetLevel, 1);
    LevelReport::Build(game.World(), "start", "start", "0").SendStart();

    // Client A's journal keeps the types, with bare numbers and a bare true, but progress stays
    // quoted because it is text. The flush is a line of its own.
    EXPECT_EQ(
        fusebolt_test::ReadLines(game.data.Path() / "analytics-a.jsonl"),
        (std::vector<std::string>{
            R"({"event":"level_start","params":{"level_number":0,"level_count":1,"result":"start","progress":"0","level_random":true}})",
            R"({"flush":true})"}));
    auto b = fusebolt_test::ReadLines(game.data.Path() / "attribution-b.jsonl");
    ASSERT_EQ(b.size(), 3u);
    // Only a fragment with the app id is matched, as the rest of the init line is not fixed by
    // this test.
    EXPECT_NE(b[0].find(R"({"init":{"app_id":"app.first")"), std::string::npos);
    EXPECT_EQ(b[0].find("first-key"), std::string::npos) << "the developer key never appears in the clear";
    EXPECT_EQ(b[1], R"({"start":true})");
    EXPECT_EQ(
        b[2],
        R"({"event":"level_start","params":{"level_number":"0","level_count":"1","result":"start","progress":"0","level_random":"true"}})");
    // The journals are locals and die before the fixture's Harness does, so the world is given its
    // recorders back rather than left with pointers to destroyed objects.
    game.World().SetService<platform::AnalyticsClientA>(&game.clientA);
    game.World().SetService<platform::AttributionClientB>(&game.clientB);
}
} // namespace
