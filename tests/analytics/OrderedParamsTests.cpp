// Analytics payload dictionaries: insertion order, value types, repeated keys.
#include "platform/analytics/AnalyticsParams.h"
#include "platform/analytics/StringParams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using platform::AnalyticsParams;
using platform::AnalyticsValue;
using platform::LogCapture;
using platform::LogLevel;
using platform::StringParams;

// Pins down how the payload dictionaries treat order, types and repeated keys. Keys walks either
// kind in its own iteration order and returns just the keys, so tests can compare order as a plain
// list of strings. Values are read through Find, which gives a pointer to the value, or null when
// the key is absent.
template <typename Params> std::vector<std::string> Keys(const Params& params)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : params)
        keys.push_back(key);
    return keys;
}

TEST(OrderedParamsTest, IterationFollowsInsertionOrderNotKeyOrder)
{
    AnalyticsParams params;
    params.Reserve(5);
    // The keys are not added alphabetically: a sorted container would put level_count first and
    // fail the comparison below.
    params.Add("level_number", 0);
    params.Add("level_count", 1);
    params.Add("result", "start");
    params.Add("progress", "0");
    params.Add("level_random", true);

    EXPECT_EQ(Keys(params), (std::vector<std::string>{"level_number", "level_count", "result", "progress",
                                                      "level_random"}));
    EXPECT_EQ(params.Size(), 5u);
    // Reserve may set aside more than was asked for, so only the lower bound is checked.
    EXPECT_GE(params.Capacity(), 5u);
}

TEST(OrderedParamsTest, EachValueKeepsItsOwnType)
{
    // A string literal must land as text, not decay to a pointer and turn into a boolean.
    AnalyticsParams params{{"number", 0}, {"text", "0"}, {"flag", true}, {"word", std::string("luse")}};

    // Fatal, because the next line dereferences the same lookup.
    ASSERT_NE(params.Find("number"), nullptr);
    // The number 0 and the text "0" are compared as typed values, so storing either one as the
    // other would fail.
    EXPECT_EQ(*params.Find("number"), AnalyticsValue(std::int32_t{0}));
    EXPECT_EQ(*params.Find("text"), AnalyticsValue(std::string("0")));
    EXPECT_EQ(*params.Find("flag"), AnalyticsValue(true));
    EXPECT_EQ(*params.Find("word"), AnalyticsValue(std::string("luse")));
    EXPECT_EQ(params.Find("missing"), nullptr);
    EXPECT_FALSE(params.Contains("missing"));
}

TEST(OrderedParamsTest, RepeatedKeyIsReportedAndKeepsTheFirstValue)
{
    LogCapture log;
    StringParams params;
    EXPECT_TRUE(params.Add("result", "win"));
    params.Add("progress", "100");

    // The refused Add must change nothing: the size stays 2, "win" is kept, and result stays ahead
    // of progress.
    EXPECT_FALSE(params.Add("result", "restart"));

    EXPECT_EQ(params.Size(), 2u);
    EXPECT_EQ(*params.Find("result"), "win");
    EXPECT_EQ(Keys(params), (std::vector<std::string>{"result", "progress"}));
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The message must name the repeated key in quotes, so the log shows which entry was refused.
    EXPECT_NE(errors[0].find("\"result\""), std::string::npos) << errors[0];
}

TEST(OrderedParamsTest, EqualityNeedsTheSameOrder)
{
    const StringParams ab{{"a", "1"}, {"b", "2"}};
    const StringParams ba{{"b", "2"}, {"a", "1"}};

    EXPECT_EQ(ab, (StringParams{{"a", "1"}, {"b", "2"}}));
    // Both hold the same pairs, so only their order can make them unequal.
    EXPECT_FALSE(ab == ba);
    EXPECT_TRUE(StringParams().IsEmpty());
}
} // namespace
