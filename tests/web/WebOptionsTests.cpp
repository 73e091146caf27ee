// The page's address options, as main receives them.
#include "app/web/WebOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Turns a list of words into the argc and argv that main would get, and checks what
// ParseWebOptions makes of them. One test reads each accepted option back from WebOptions; the
// other expects failure and an error text that names the option at fault.
bool Parse(std::vector<std::string> words, web::WebOptions& options, std::string& error)
{
    // argv[0] is the program name, so the options start at index 1.
    words.insert(words.begin(), "fusebolt-web");
    std::vector<char*> argv;
    // Must loop by reference: argv points into these strings, and words may not grow once the
    // pointers are taken.
    for (std::string& w : words)
        argv.push_back(w.data());
    return web::ParseWebOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(WebOptionsTest, ReadsLevelSeedLevelsAndAutoplay)
{
    web::WebOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--level", "2", "--seed", "99", "--autoplay", "--levels", "4"}, options, error))
        << error;
    EXPECT_EQ(options.level, 2);
    EXPECT_EQ(options.seed, 99u);
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.levels, 4);
}

TEST(WebOptionsTest, RejectsWhatTheAddressCannotMean)
{
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{{"--level", "4"},
                                                                                {"--level", "-1"},
                                                                                {"--seed", "x"},
                                                                                {"--levels", "0"},
                                                                                {"--level"},
                                                                                {"--frames", "9"}})
    {
        web::WebOptions options;
        std::string error;
        EXPECT_FALSE(Parse(words, options, error)) << words[0];
        // words[0] is still the option here, because Parse put the program name into its own copy.
        EXPECT_NE(error.find(words[0]), std::string::npos) << error;
    }
}
} // namespace
