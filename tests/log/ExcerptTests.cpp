// Values quoted in problem lines: whole when short, cut when long, always one line.
#include "platform/log/Excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using platform::PathKey;
using platform::Quote;

TEST(QuoteTest, ShortValuesStandWholeAndEscaped)
{
    struct Case
    {
        std::string value, quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"Player", "\"Player\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"two\nlines\r\tand a bell\x07", "\"two\\nlines\\r\\tand a bell\\x07\""},
        {std::string(40, 'x'), "\"" + std::string(40, 'x') + "\""},
        {"gr\xc3\xbc\xc3\x9f", "\"gr\xc3\xbc\xc3\x9f\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quote(c.value), c.quoted) << c.value;
}

TEST(QuoteTest, LongValuesKeepTheirStartAndSayHowLongTheyAre)
{
    const std::string huge(50 * 1024 * 1024, 'i');

    const std::string quoted = Quote(huge);

    EXPECT_EQ(quoted, "\"" + std::string(40, 'i') + "...\" (52428800 bytes)");
    EXPECT_EQ(Quote("abcdefgh", 3), "\"abc...\" (8 bytes)");
}

TEST(QuoteTest, ACutNeverSplitsACharacter)
{
    // "ü" is two bytes: a cut after byte 3 would end inside the second one.
    EXPECT_EQ(Quote("ab\xc3\xbc\xc3\xbc", 3), "\"ab...\" (6 bytes)");
    EXPECT_EQ(Quote("ab\xc3\xbc\xc3\xbc", 4), "\"ab\xc3\xbc...\" (6 bytes)");
    // A lone continuation byte at the start cannot be stepped back over forever.
    EXPECT_EQ(Quote("\x80\x80\x80\x80", 2), "\"...\" (4 bytes)");
}

TEST(ShortenedTest, LongTextKeepsItsStartAndLength)
{
    EXPECT_EQ(platform::Shortened("last read: 'abc'", 40), "last read: 'abc'");
    EXPECT_EQ(platform::Shortened("last read: '" + std::string(1000, 'q') + "'", 14),
              "last read: 'qq... (1013 bytes)");
    EXPECT_EQ(platform::Shortened("a\xc3\xbc", 2), "a... (3 bytes)");
}

TEST(PathKeyTest, PlainKeysStayAsTheyAreAndOthersAreQuoted)
{
    EXPECT_EQ(PathKey("speed"), "speed");
    EXPECT_EQ(PathKey(std::string(41, 'k')), "\"" + std::string(40, 'k') + "...\" (41 bytes)");
    EXPECT_EQ(PathKey("new\nline"), "\"new\\nline\"");
    EXPECT_EQ(PathKey("a\"b"), "\"a\\\"b\"");
}
} // namespace
