// The replay file: its header read back as written, a plain input script still read as one, every damaged
// header named by file and line, the version check's line, the content's version, and the data folder a
// replay plays on.
#include "tests/support/TempFolder.h"

#include "app/session/Replay.h"

#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using fusebolt_sim::InputFile;
using fusebolt_sim::ParseInputFile;
using fusebolt_sim::ReplayHeader;
using fusebolt_test::TempFolder;
using fusebolt_test::WriteFile;

// A header with a value in each field that the tests read back or compare, picked where a careless
// writer would lose something: a seed that a double would round, a negative and a zero setting,
// and a summary with a line break in it.
ReplayHeader SomeHeader()
{
    ReplayHeader header;
    header.program = "fusebolt-0123456789abcdef";
    header.content = "fedcba9876543210";
    header.level = 2;
    header.seed = 9007199254740993ull; // beyond a double's whole numbers
    header.levels = 3;
    header.frames = 4000;
    // The top byte is zero, so the pose must be written padded to its full width: the reader
    // refuses a pose that is not 16 hex digits.
    header.pose = 0x00ab00cd00ef0012ull;
    header.settings = {{"CurenetLevel", 4}, {"TotalScore", -7}, {"Sound", 0}};
    header.summary = "build index 2: lose after 1200 frames\n(20.0 s)";
    return header;
}

// Two screens on the same frame, one without a safe area and one with it, then one finger's press,
// move and lift. Entries are compared as a list, so both the order within frame 1 and the absent
// safe area have to survive the text.
platform::InputScript SomeScript()
{
    platform::InputScript script;
    script.Add(1, platform::ScriptedScreen{{540, 960}, std::nullopt});
    script.Add(1, platform::ScriptedScreen{{780, 1688}, platform::Rect(0.0f, 34.0f, 780.0f, 1620.5f)});
    script.Add(12, platform::PointerEvent{platform::PointerEvent::Kind::Down, 0, {390.25f, 800.0f}});
    // 0.1f and 799.999f have no exact binary form, so the text needs enough digits for the reader
    // to arrive at the very same floats.
    script.Add(13, platform::PointerEvent{platform::PointerEvent::Kind::Move, 0, {0.1f, 799.999f}});
    script.Add(20, platform::PointerEvent{platform::PointerEvent::Kind::Up, 0, {0.1f, 799.999f}});
    return script;
}

std::string HeaderLines()
{
    return "replay 1\nprogram p\ncontent c\nlevel 0\nseed 1\nlevels 1\nframes 100\n";
}

TEST(ReplayFileTest, AReplayReadsBackToItsHeaderAndScriptAndAPlainScriptStaysPlain)
{
    // Writes the header and script to text and parses that text again, so writer and reader are
    // checked against each other.
    const std::string text = fusebolt_sim::ReplayText(SomeHeader(), SomeScript());
    std::vector<std::string> problems;
    const auto read = ParseInputFile(text, "r.txt", problems);
    ASSERT_TRUE(read) << ::testing::PrintToString(problems) << text;
    ASSERT_TRUE(read->header);
    EXPECT_EQ(*read->header, SomeHeader());
    EXPECT_EQ(read->script.Entries(), SomeScript().Entries());
    // The summary stays one comment line.
    EXPECT_NE(text.find("# build index 2: lose after 1200 frames (20.0 s)\n"), std::string::npos) << text;

    // The same script without the replay header. It must come back with no header rather than fail
    // for lacking one, which is how a caller tells the two kinds of file apart.
    const auto plain = ParseInputFile(SomeScript().ToText(), "s.txt", problems);
    ASSERT_TRUE(plain) << ::testing::PrintToString(problems);
    EXPECT_FALSE(plain->header);
    EXPECT_EQ(plain->script.Entries(), SomeScript().Entries());
    // A file of comments and blank lines is a valid script with no entries, not an error.
    const auto empty = ParseInputFile("# nothing\n\n", "e.txt", problems);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->header);
    EXPECT_TRUE(empty->script.Empty());
    // The same list went through all three parses, so this one check shows that none of them added
    // a problem.
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(ReplayFileTest, ADamagedReplayIsRefusedWithTheFileAndTheLine)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string problem; // the first problem line
    };
    const std::vector<Case> cases = {
        {"format", "replay 2\n",
         "r.txt:1: replay format 2 is not one this program reads (it reads format 1)"},
        {"format word", "# c\nreplay one\n", "r.txt:2: expected \"replay <format>\""},
        {"unknown key", HeaderLines() + "speed 3\nframe 1 down 0 1 1\n",
         "r.txt:8: unknown replay header line \"speed\" (expected program, content, level, seed, levels, "
         "frames, "
         "pose, setting or the first \"frame\" line)"},
        {"twice", "replay 1\nseed 1\nseed 2\n", "r.txt:3: \"seed\" is given twice"},
        {"missing", "replay 1\nprogram p\ncontent c\nlevel 0\nlevels 1\nframes 9\nframe 1 down 0 1 1\n",
         "r.txt:7: the replay's header has no \"seed\" line"},
        {"seed", "replay 1\nseed -1\n",
         "r.txt:2: seed \"-1\" is not a whole number from 0 to 9223372036854775807"},
        {"level", "replay 1\nlevel 1001\n", "r.txt:2: level \"1001\" is not a build index from 0 to 1000"},
        {"levels", "replay 1\nlevels 0\n", "r.txt:2: levels \"0\" is not a whole number from 1 to 1000"},
        {"frames", "replay 1\nframes 1e3\n",
         "r.txt:2: frames \"1e3\" is not a whole number from 1 to 100000000"},
        {"no value", "replay 1\nprogram\n", "r.txt:2: expected \"program <value>\""},
        {"pose", "replay 1\npose 12345\n", "r.txt:2: pose \"12345\" is not 16 hex digits"},
        {"setting value", "replay 1\nsetting TotalScore 2147483648\n",
         "r.txt:2: setting \"TotalScore\" has the value \"2147483648\", not a whole number from -2147483648 "
         "to "
         "2147483647"},
        {"setting twice", "replay 1\nsetting A 1\nsetting A 2\n", "r.txt:3: setting \"A\" is given twice"},
        {"setting words", "replay 1\nsetting A\n", "r.txt:2: expected \"setting <key> <whole number>\""},
        // The script's own problems keep the file's line numbers.
        {"script", HeaderLines() + "# the run\nframe 5 down 0 1 1\nframe 4 up 0 1 1\n",
         "r.txt:10: frame 4 comes after frame 5; frames must not go backwards"},
        {"header after frames", HeaderLines() + "frame 5 down 0 1 1\nseed 4\n",
         "r.txt:9: expected \"frame <number> <event> ...\", found \"seed\""},
        {"input after the end", HeaderLines() + "frame 101 down 0 1 1\n",
         "r.txt: the replay has input at frame 101, after its last frame 100"},
    };
    for (const Case& c : cases)
    {
        // A fresh list for each case, so that front() below is this case's problem and not one
        // left by the case before.
        std::vector<std::string> problems;
        const auto read = ParseInputFile(c.text, "r.txt", problems);
        EXPECT_FALSE(read) << c.name;
        // This has to be an ASSERT: front() on an empty vector is undefined behaviour. A failure
        // here ends the whole test, so the later cases do not run.
        ASSERT_FALSE(problems.empty()) << c.name;
        // Only the first problem is compared. Many of these short texts lack other required keys
        // as well, and the test leaves open whether more lines follow.
        EXPECT_EQ(problems.front(), c.problem) << c.name;
    }
}

TEST(ReplayFileTest, AReplayOfAnotherVersionIsRefusedWithTheVersionThatDiffersAndBothValues)
{
    ReplayHeader header = SomeHeader();
    // An empty string means that both versions match and the replay may be played.
    EXPECT_EQ(fusebolt_sim::VersionMismatch(header, "r.txt", header.program, header.content), "");
    EXPECT_EQ(fusebolt_sim::VersionMismatch(header, "r.txt", "fusebolt-1111111111111111", header.content),
              "r.txt: the replay was played with another program version fusebolt-0123456789abcdef (this "
              "program is fusebolt-1111111111111111); it would not play the same here");
    EXPECT_EQ(fusebolt_sim::VersionMismatch(header, "r.txt", header.program, "2222222222222222"),
              "r.txt: the replay was played with another content version fedcba9876543210 (this content is "
              "2222222222222222); it would not play the same here");
    // When both versions differ the two parts are joined by "and" into one sentence, with the
    // closing words given once.
    EXPECT_EQ(fusebolt_sim::VersionMismatch(header, "r.txt", "x", "y"),
              "r.txt: the replay was played with another program version fusebolt-0123456789abcdef (this "
              "program is x) and another content version fedcba9876543210 (this content is y); it would not "
              "play the same here");
    // The digits change from build to build, so only the shape is checked: rfind with position 0
    // asks whether the text starts with the prefix, and the length is its 9 characters plus 16
    // more.
    EXPECT_EQ(fusebolt_sim::ProgramVersion().rfind("fusebolt-", 0), 0u);
    EXPECT_EQ(fusebolt_sim::ProgramVersion().size(), 9u + 16u);
}

TEST(ReplayFileTest, TheContentVersionFollowsEveryByteOfThePackOrOfTheJsonFiles)
{
    TempFolder folder;
    const auto packed = folder.Root() / "packed";
    std::filesystem::create_directories(packed);
    std::string error;
    // These bytes are not a valid pack, yet they get a version: the version is taken from the
    // file's bytes without opening it as a pack.
    WriteFile(packed / "content.pack", "pack bytes");
    const std::string first = fusebolt_sim::ContentVersion(packed, error);
    EXPECT_EQ(first.size(), 16u) << error;
    // Beside the pack, the JSON files do not count: the pack is what is played.
    WriteFile(packed / "build.json", "{}");
    EXPECT_EQ(fusebolt_sim::ContentVersion(packed, error), first);
    // The new text has the same length and differs only in its last letter, so a version made from
    // the file's size alone would fail here.
    WriteFile(packed / "content.pack", "pack bytez");
    EXPECT_NE(fusebolt_sim::ContentVersion(packed, error), first);

    const auto json = folder.Root() / "json";
    std::filesystem::create_directories(json / "scenes");
    WriteFile(json / "build.json", "{}");
    WriteFile(json / "scenes" / "A.json", "{}");
    const std::string folderVersion = fusebolt_sim::ContentVersion(json, error);
    EXPECT_EQ(folderVersion.size(), 16u) << error;
    // Only the name changes and the bytes stay the same, so a JSON file's path must count in the
    // version as well as its contents.
    std::filesystem::rename(json / "scenes" / "A.json", json / "scenes" / "B.json");
    EXPECT_NE(fusebolt_sim::ContentVersion(json, error), folderVersion);

    // A folder that does not exist gives an empty version and a reason in error, so callers can
    // tell failure from a version by the empty string.
    EXPECT_EQ(fusebolt_sim::ContentVersion(folder.Root() / "none", error), "");
    EXPECT_NE(error.find("none: is not a content folder"), std::string::npos) << error;
}

TEST(ReplayFileTest, AReplayPlaysOnAFolderOfItsOwnThatHoldsItsSettings)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(fusebolt_sim::PrepareReplayFolder(SomeHeader(), folder.Root(), error)) << error;
    // Reads the prepared folder through the ordinary settings class, as a game started on that
    // folder would, instead of looking at the file's text.
    platform::Settings settings(folder.Root() / "settings.json");
    EXPECT_EQ(settings.Values(), SomeHeader().settings);
    // A folder with progress in it is not written over.
    EXPECT_FALSE(fusebolt_sim::PrepareReplayFolder(SomeHeader(), folder.Root(), error));
    // The first call left a settings.json behind, so preparing the same folder a second time has
    // to fail.
    EXPECT_NE(error.find("holds settings already"), std::string::npos) << error;

    std::filesystem::path own;
    // An ASSERT, so that remove_all below is reached only with a path that was really filled in.
    ASSERT_TRUE(fusebolt_sim::MakeReplayFolder(own, error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(own));
    EXPECT_TRUE(std::filesystem::is_empty(own));
    // The new folder is handed over to the caller, who has to delete it.
    std::filesystem::remove_all(own);
}
} // namespace
