// The page's address options, as main receives them.
#include "app/web/WebOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gathers everything one parse yields. A word that stops the parse leaves its reason in error with
// understood false, while ignored holds lines about words that did not stop it.
struct Parsed
{
    bool understood = false;
    web::WebOptions options;
    std::string error;
    std::vector<std::string> ignored;
};

// Takes the words by value because it adds the program's name in front, the place where main's
// argument list carries it. That insertion must come before the pointers are collected, since it
// moves the strings and would leave earlier pointers dangling.
Parsed Parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "fusebolt-web");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    Parsed parsed;
    parsed.understood = web::ParseWebOptions(static_cast<int>(argv.size()), argv.data(), parsed.options,
                                             parsed.error, parsed.ignored);
    return parsed;
}

TEST(WebOptionsTest, ReadsLevelSeedLevelsAndAutoplay)
{
    const Parsed parsed = Parse({"--level", "2", "--seed", "99", "--autoplay", "1", "--levels", "4"});
    ASSERT_TRUE(parsed.understood) << parsed.error;
    EXPECT_EQ(parsed.options.level, 2);
    EXPECT_EQ(parsed.options.seed, 99u);
    EXPECT_TRUE(parsed.options.autoplay);
    EXPECT_EQ(parsed.options.levels, 4);
    EXPECT_TRUE(parsed.ignored.empty());
}

TEST(WebOptionsTest, AutoplayTakesTheAddressesWordsForOnAndOff)
{
    struct Case
    {
        const char* value;
        bool on;
    };
    // Upper and lower case make no difference to the words.
    const Case kCases[] = {{"1", true},  {"true", true},   {"yes", true}, {"Yes", true}, {"TRUE", true},
                           {"0", false}, {"false", false}, {"no", false}, {"No", false}};
    for (const Case& c : kCases)
    {
        // Off must win over an earlier on: the last word is what the address asked.
        const Parsed parsed = Parse({"--autoplay", "1", "--autoplay", c.value});
        ASSERT_TRUE(parsed.understood) << c.value << ": " << parsed.error;
        EXPECT_EQ(parsed.options.autoplay, c.on) << c.value;
        // The message part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(parsed.ignored.empty()) << c.value << ": " << parsed.ignored.front();
    }
}

TEST(WebOptionsTest, AnAutoplayValueItDoesNotKnowIsReportedAndLeavesTheRestStanding)
{
    // Near misses count as unknown too: "yess", a bare "y", and "true " with its trailing space.
    for (const char* value : {"", "2", "on", "yess", "y", "-1", "true "})
    {
        // The bad value stands between two good options, so the checks below cover both what was
        // read before it and what comes after.
        const Parsed parsed = Parse({"--level", "3", "--autoplay", value, "--seed", "7"});
        ASSERT_TRUE(parsed.understood) << '"' << value << "\": " << parsed.error;
        EXPECT_FALSE(parsed.options.autoplay) << value;
        EXPECT_EQ(parsed.options.level, 3) << value;
        EXPECT_EQ(parsed.options.seed, 7u) << value;
        ASSERT_EQ(parsed.ignored.size(), 1u) << value;
        const std::string& line = parsed.ignored.front();
        EXPECT_NE(line.find("autoplay=\"" + std::string(value) + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("1, true or yes"), std::string::npos) << line;
    }
    // Without its word, last or before another option: the options after it still count.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--autoplay"}, {"--autoplay", "--seed", "7"}})
    {
        const Parsed parsed = Parse(words);
        ASSERT_TRUE(parsed.understood) << parsed.error;
        EXPECT_FALSE(parsed.options.autoplay);
        // With the lone word, the seed keeps its default of 1. In the second list "--seed" must
        // not be swallowed as the value of autoplay, so 7 is still read.
        EXPECT_EQ(parsed.options.seed, words.size() == 1 ? 1u : 7u);
        ASSERT_EQ(parsed.ignored.size(), 1u);
        EXPECT_NE(parsed.ignored.front().find("no value"), std::string::npos) << parsed.ignored.front();
    }
}

TEST(WebOptionsTest, HelpListsWhatThePageTakesAndTheGameStillStarts)
{
    // The help text comes back through ignored, not error, so the parse succeeds and the level
    // given before it holds.
    const Parsed parsed = Parse({"--level", "2", "--help"});
    ASSERT_TRUE(parsed.understood) << parsed.error;
    EXPECT_EQ(parsed.options.level, 2);
    ASSERT_FALSE(parsed.ignored.empty());
    // rfind with position 0 can match only at the start of the string, so this checks that the
    // line begins with the usage text.
    EXPECT_EQ(parsed.ignored.front().rfind("usage: fusebolt-web [--level N] [--seed S] [--autoplay V]", 0),
              0u)
        << parsed.ignored.front();
    // Joined with line breaks so that each option below can be searched for together with the
    // break before it, which ties the match to the start of a line. The usage line in front gives
    // even the first option such a break.
    std::string help;
    for (const std::string& line : parsed.ignored)
        help += line + "\n";
    for (const char* line : {"\n  --level N ", "\n  --seed S ", "\n  --autoplay V ", "\n  --levels K "})
        EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
}

TEST(WebOptionsTest, RejectsWhatTheAddressCannotMean)
{
    // Unlike autoplay, these options stop the parse when their value is bad or absent, and so does
    // an option the page does not take, such as --frames. The error has to name the option
    // concerned.
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{{"--level", "4"},
                                                                                {"--level", "-1"},
                                                                                {"--seed", "x"},
                                                                                {"--levels", "0"},
                                                                                {"--level"},
                                                                                {"--frames", "9"}})
    {
        const Parsed parsed = Parse(words);
        EXPECT_FALSE(parsed.understood) << words[0];
        EXPECT_NE(parsed.error.find(words[0]), std::string::npos) << parsed.error;
    }
}

TEST(WebOptionsTest, AWordFromTheAddressIsQuotedOnOneShortLine)
{
    // The address may carry anything, %0A and a megabyte included: the line says it in a few escaped bytes.
    const std::string huge(1 << 20, '9');
    // Covers a line break inside a value, a value of 1,048,576 digits, and an unknown option that
    // has both a break and that length.
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
             {"--level", "4\nfusebolt-web: started"}, {"--seed", huge}, {"--x\r\n" + huge}})
    {
        const Parsed parsed = Parse(words);
        EXPECT_FALSE(parsed.understood);
        EXPECT_EQ(parsed.error.find_first_of("\r\n"), std::string::npos) << parsed.error;
        // The limit holds however long the word was. The failure message is itself cut to 300
        // characters so that a broken limit does not flood the log.
        EXPECT_LT(parsed.error.size(), 200u) << parsed.error.substr(0, 300);
    }
}
} // namespace
