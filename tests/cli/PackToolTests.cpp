// fusebolt-pack as the build runs it: a content folder becomes a pack with the other files beside it, made
// afresh each time; a file that does not parse stops it with the file's line; and it never empties a folder
// that holds the content it reads.
#include "tests/desktop/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include "platform/scene/ContentPack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using desktop_test::ChildProcess;
using fusebolt_test::TempFolder;
using fusebolt_test::WriteFile;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test runs the real pack program as a child process on a small content folder built in its
// own temporary folder. A test may first change that content or plant files in the output folder,
// then Run starts the program and waits for it. The result is judged from outside, by the exit
// code, the error text and what is left on disk. Success is 0, a file that does not parse gives 1
// and a refused output folder gives 2.
class PackTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(content() / "scenes");
        fs::create_directories(content() / "audio");
        WriteFile(content() / "build.json", R"({"scenes": ["scenes/Level0.json"]})");
        WriteFile(content() / "scenes" / "Level0.json", R"({"objects": [{"id": "a"}]})");
        WriteFile(content() / "audio" / "Click.ogg", "not really a sound");
        WriteFile(content() / "README.md", "for people");
    }
    fs::path content() const { return folder.Root() / "content"; }
    int Run(const fs::path& out, std::string& err)
    {
        ChildProcess tool;
        EXPECT_TRUE(tool.Start({FUSEBOLT_PACK_PROGRAM, content().string(), out.string()}, folder.Root()));
        const int code = tool.Wait(30s);
        err = tool.Err();
        return code;
    }

    TempFolder folder;
};

TEST_F(PackTool, WritesThePackWithTheOtherFilesBesideItAndNothingThatWentAway)
{
    const fs::path out = folder.Root() / "built";
    // Nothing in the content matches this file, so its absence after the run shows that old output
    // is not carried over.
    WriteFile(out / "audio" / "Gone.ogg", "from an earlier content");
    std::string err;
    ASSERT_EQ(Run(out, err), 0) << err;
    std::string problem;
    auto pack = platform::ContentPack::Open(out / platform::ContentPack::kFileName, problem);
    ASSERT_NE(pack, nullptr) << problem;
    // The whole list is compared, so an extra entry, such as the sound or the README, fails as
    // surely as a missing one.
    EXPECT_EQ(pack->EntryNames(), (std::vector<std::string>{"build.json", "scenes/Level0.json"}));
    EXPECT_EQ(desktop_test::ReadText(out / "audio" / "Click.ogg"), "not really a sound");
    EXPECT_FALSE(fs::exists(out / "audio" / "Gone.ogg"));
    EXPECT_FALSE(fs::exists(out / "README.md"));
    EXPECT_FALSE(fs::exists(out / "scenes"));
}

TEST_F(PackTool, AFileThatDoesNotParseStopsItWithTheFilesLine)
{
    WriteFile(content() / "scenes" / "Level0.json", R"({"objects": [)");
    std::string err;
    EXPECT_EQ(Run(folder.Root() / "built", err), 1);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test and the rest of the message is free.
    EXPECT_EQ(err.rfind("fusebolt-pack: " + (content() / "scenes" / "Level0.json").generic_string() +
                            ": malformed JSON at line 1",
                        0),
              0u)
        << err;
}

TEST_F(PackTool, NeverEmptiesAFolderThatHoldsTheContent)
{
    // Both shapes of overlap are tried: the content folder itself, and its parent.
    for (const fs::path& out : {content(), folder.Root()})
    {
        std::string err;
        EXPECT_EQ(Run(out, err), 2) << out;
        EXPECT_NE(err.find("the output folder may not hold the content folder"), std::string::npos) << err;
        // The message alone would not prove that the refusal came before any deletion.
        EXPECT_TRUE(fs::exists(content() / "scenes" / "Level0.json"));
    }
}
} // namespace
