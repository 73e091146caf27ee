// Content packs: documents read back exactly as written, a pack that is cut short, damaged, made for another
// format or pointing nowhere is refused in one line naming the file and the place, and a content folder with
// a pack is read from it alone.
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/ContentPack.h"
#include "platform/scene/Scenes.h"

#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "tests/support/SameJson.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
using fusebolt_test::SameDocument;
using platform::ContentPack;
using platform::Json;

// The body starts after these 32 bytes. Problem lines count offsets from the start of the file, so
// body byte 17 is reported as offset 49.
constexpr std::size_t kHeader = 32;

Json EveryKindOfValue()
{
    return Json::parse(R"({
        "null": null, "yes": true, "no": false,
        "zero": 0, "big": 18446744073709551615, "negative": -1, "lowest": -9223372036854775808,
        "half": 0.5, "tenth": 0.1, "float": 0.31, "minusZero": -0.0, "huge": 1e300, "tiny": 5e-324,
        "text": "caf\u00e9 \u2603 \ud83d\udca3", "empty": "", "nested": [[], {}, [1, [2, [3]]], {"a": {"b": "c"}}],
        "objects": [{"id": "a", "position": [0, 0.5, -0.31]}, {"id": "b", "tag": "Finish"}]
    })");
}

// Pairs a pack path with its document parsed from text, the form that ContentPack::Write takes.
std::pair<std::string, Json> Entry(const std::string& name, const std::string& text)
{
    return {name, Json::parse(text)};
}

// The header's body size and checksum put right after a test changed the body, so the checks behind them
// are reached.
std::string Resealed(std::string pack)
{
    const std::uint64_t size = pack.size() - kHeader;
    // The checksum covers the body alone. It can therefore be computed before the header is
    // changed, and writing it into the header does not alter it.
    const std::uint64_t sum = ContentPack::Checksum(std::string_view(pack).substr(kHeader));
    // Both numbers are stored lowest byte first, the size in bytes 16 to 23 and the checksum in 24
    // to 31. A body of 18 bytes gives 0x12 at byte 16 and zeros in the next seven.
    for (std::size_t i = 0; i < 8; ++i)
    {
        pack[16 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        pack[24 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
    }
    return pack;
}

// Why the pack is refused: when it is opened, or else when its entries are read.
std::string Refused(std::string bytes)
{
    std::string problem;
    auto pack = ContentPack::FromBytes(std::move(bytes), "built/content.pack", problem);
    // A pack refused on opening is null, so the loop has nothing to go through and the problem
    // from FromBytes stands. Otherwise the entries are read in turn, and the loop stops at the
    // first that fails so its line is the one returned.
    for (const std::string& entry : pack ? pack->EntryNames() : std::vector<std::string>{})
    {
        Json document;
        if (!pack->Read(entry, document, problem))
            break;
    }
    // A pack that is accepted after all fails the test here, whatever the caller goes on to
    // compare.
    EXPECT_NE(problem, "");
    return problem;
}

TEST(ContentPack, DocumentsReadBackWithTheirTypesAndEveryBit)
{
    // Listed out of order on purpose, since the names are expected back sorted. The last entry is
    // a bare number, so a document need not be an object or an array.
    const std::vector<std::pair<std::string, Json>> entries = {
        {"templates/Every.json", EveryKindOfValue()},
        Entry("build.json", R"({"scenes": ["scenes/A.json"]})"),
        Entry("scenes/A.json", R"({"objects": []})"),
        {"scalar.json", Json(7)},
    };
    std::string problem;
    auto pack = ContentPack::FromBytes(ContentPack::Write(entries), "built/content.pack", problem);
    ASSERT_NE(pack, nullptr) << problem;
    EXPECT_EQ(pack->EntryNames(), (std::vector<std::string>{"build.json", "scalar.json", "scenes/A.json",
                                                            "templates/Every.json"}));
    // An ordinary comparison of numbers takes -0.0 and 0.0 as equal, so the documents go through
    // SameDocument instead.
    for (const auto& [name, document] : entries)
    {
        Json back;
        ASSERT_TRUE(pack->Read(name, back, problem)) << problem;
        EXPECT_TRUE(SameDocument(document, back)) << name;
    }
    Json none;
    // Asking for a name the pack lacks is an ordinary failure with a line of its own, and the pack
    // stays usable.
    EXPECT_FALSE(pack->Read("scenes/B.json", none, problem));
    EXPECT_EQ(problem, "built/content.pack: scenes/B.json: the pack holds no such file");
    // The same entries in another order make the same bytes, so a build gives the same pack each time.
    EXPECT_EQ(ContentPack::Write(entries),
              ContentPack::Write({entries[3], entries[1], entries[0], entries[2]}));
}

TEST(ContentPack, HeaderFaultsAreRefusedInOneLineNamingTheFile)
{
    const std::string good = ContentPack::Write({Entry("build.json", R"({"scenes": []})")});
    std::string otherVersion = good;
    // The format version begins at byte 8, after the magic. Only the header changes here, so the
    // body still matches its checksum and the version is the one thing wrong.
    otherVersion[8] = 2;
    std::string damaged = good;
    // Flips one bit in the last byte of the body. The size still agrees with the header, so only
    // the checksum can notice.
    damaged.back() ^= 0x40;
    std::string notAPack = good;
    notAPack[0] = '{';
    // The first three are shorter than the 32-byte header and are reported by their own length.
    // The cut body has a whole header, so it is measured against the size that header gives; two
    // extra bytes are refused by the same measure from the other side.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* says;
    } kCases[] = {
        {"empty", "", "cut short: 0 bytes"},
        {"a part of the magic", good.substr(0, 5), "cut short: 5 bytes"},
        {"the header only in part", good.substr(0, 20), "cut short: 20 bytes"},
        {"the body cut", good.substr(0, good.size() - 3), "cut short: the header gives"},
        {"bytes past the body", good + "xx", "bytes past its end"},
        {"another format", notAPack, "not a content pack"},
        {"another version", otherVersion, "pack format version 2, this game reads version 1"},
        {"a changed byte", damaged, "the checksum does not match"},
    };
    for (const auto& c : kCases)
    {
        const std::string problem = Refused(c.bytes);
        // rfind with position 0 finds the prefix only at the very start, so the file's name must
        // open the line.
        EXPECT_EQ(problem.rfind("built/content.pack: ", 0), 0u) << c.what << ": " << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what;
    }
}

TEST(ContentPack, ABodyMadeWrongIsRefusedWithTheEntryAndOffset)
{
    // One entry, "a.json" = ["x"]: strings "x" and "a.json", the entry, then the document.
    const std::string good = ContentPack::Write({Entry("a.json", R"(["x"])")});
    const std::string body = good.substr(kHeader);
    // The body byte by byte: 0 is the string count, 1 to 9 are the two strings with their lengths,
    // 10 is the entry count, 11 to 13 are the entry with its document's length last, and 14 to 17
    // are the document: array, one element, string, index 0. The literal is split before "a.json"
    // because the a would otherwise be read as a hex digit of \x06, and the length 18 is given
    // because the zero bytes would end the string early.
    ASSERT_EQ(body, std::string("\x02\x01x\x06"
                                "a.json\x01\x01\x00\x04\x08\x01\x07\x00",
                                18));
    // Every changed body is sealed again; otherwise each case would stop at the size or checksum
    // test and never reach the check it is meant for.
    auto withBody = [&](std::string changed) { return Resealed(good.substr(0, kHeader) + changed); };
    // Overwrites bytes in place and keeps the body's length. The new bytes usually come from a C
    // literal, which ends at its first zero, so a zero byte cannot be passed that way.
    auto replaced = [&](std::size_t at, std::string bytes)
    {
        std::string changed = body;
        changed.replace(at, bytes.size(), bytes);
        return withBody(changed);
    };
    // Each offset is 32 plus the place of the fault: the tag at body byte 16 is reported at 48,
    // the array's count at 15 at 47. A document that runs too far is reported at its entry, 32 +
    // 11 = 43. In the shorter document the entry claims five bytes and the array ends after four,
    // so the spare byte is at 32 + 18 = 50. The last case puts ten 0xff bytes in place of the
    // one-byte string count and is refused where that number begins.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* says;
    } kCases[] = {
        {"a string past the table", replaced(17, "\x05"),
         "entry \"a.json\": at offset 49: string 5 is not in the pack's 2 strings"},
        {"an unknown tag", replaced(16, "\x2a"), "entry \"a.json\": at offset 48: unknown value tag 42"},
        {"a count past the end", replaced(15, "\x7f"), "at offset 47: a count of 127 runs past the end"},
        {"a document past the end", replaced(13, "\x09"),
         "entry \"a.json\": at offset 43: its document lies"},
        {"a document shorter than its entry",
         withBody(body.substr(0, 13) + std::string("\x05\x08\x01\x07\x00\x00", 6)),
         "entry \"a.json\": at offset 50: 1 bytes after its document"},
        {"a string count past the end", replaced(0, "\x60"), "at offset 32: a count of 96 runs past the end"},
        {"a string that is not text", replaced(2, "\xff"), "at offset 34: string 0 is not UTF-8 text"},
        {"a number past 64 bits", withBody(std::string(10, '\xff') + body.substr(1)),
         "at offset 32: a number runs past 64 bits"},
    };
    for (const auto& c : kCases)
    {
        const std::string problem = Refused(c.bytes);
        EXPECT_EQ(problem.rfind("built/content.pack: ", 0), 0u) << c.what << ": " << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    }
}

TEST(ContentPack, EntriesAndKeysComeInOrderAndTheBuildListsScenesAreThere)
{
    std::string problem;
    // Write takes a build list that names a scene it was not given; the refusal comes from the
    // reading side.
    EXPECT_NE(problem =
                  Refused(ContentPack::Write({Entry("build.json", R"({"scenes": ["scenes/Gone.json"]})")})),
              "");
    EXPECT_NE(problem.find(
                  "entry \"build.json\": scenes[0] names \"scenes/Gone.json\", which the pack does not hold"),
              std::string::npos)
        << problem;

    // Two entries "a.json", "b.json" swapped in the table; an object whose two keys are one.
    const std::string two = ContentPack::Write({Entry("a.json", "1"), Entry("b.json", "2")});
    std::string swapped = two.substr(kHeader);
    // The search starts at 15, just past the string count (1 byte) and the two names with their
    // length bytes (7 each), so the first 2 it meets is the entry count. The entries follow with
    // three bytes each, their name's index first.
    const std::size_t table = swapped.find('\x02', 1 + 1 + 6 + 1 + 6);
    ASSERT_NE(table, std::string::npos);
    // Table bytes 1 and 4 are the two name indexes. Swapping them puts b.json before a.json, so it
    // is a.json that is reported as out of order.
    std::swap(swapped[table + 1], swapped[table + 4]);
    problem = Refused(Resealed(two.substr(0, kHeader) + swapped));
    EXPECT_NE(problem.find("entry \"a.json\" out of order or repeated"), std::string::npos) << problem;

    std::string repeated = ContentPack::Write({Entry("a.json", R"({"k": 1, "l": 2})")});
    // ... 09 02, "k" 03 01, "l" 03 02: the second key becomes the first.
    const std::size_t end = repeated.size();
    // The last six bytes are the two members, each a key index followed by a two-byte value. The
    // byte 3 from the end is the second key and the byte 6 from the end is the first, so the copy
    // makes both keys "k".
    repeated[end - 3] = repeated[end - 6];
    problem = Refused(Resealed(repeated));
    EXPECT_NE(problem.find("out of order or repeated"), std::string::npos) << problem;
}

TEST(ContentPack, ValuesNestedBeyondAnyContentAreRefusedNotFollowed)
{
    // One empty array wrapped 300 times is 301 levels. The limit has to stop the reader before a
    // crafted depth like this can use up the stack, while the nested values in the round trip
    // above still read.
    Json deep = Json::array();
    for (int i = 0; i < 300; ++i)
        deep = Json::array({deep});
    const std::string problem = Refused(ContentPack::Write({{"deep.json", deep}}));
    EXPECT_NE(problem.find("values nest too deep"), std::string::npos) << problem;
}

// A folder in which each test writes its own pack, and an engine to load it into. The folder is
// declared first, so it is destroyed last, after the engine.
class PackedFolder : public ::testing::Test
{
protected:
    void Write(const std::vector<std::pair<std::string, Json>>& entries)
    {
        // The stream is a temporary, closed at the end of this statement, so the whole pack is on
        // disk before a library looks for it. Binary mode keeps bytes that look like line ends
        // from being translated on Windows.
        std::ofstream(folder.Root() / ContentPack::kFileName, std::ios::binary)
            << ContentPack::Write(entries);
    }
    // The pack's path with forward slashes on every platform, the way the problem lines begin.
    std::string PackName() const { return (folder.Root() / ContentPack::kFileName).generic_string(); }

    fusebolt_test::TempFolder folder;
    platform::Engine engine{platform::EngineConfig{1}};
};

TEST_F(PackedFolder, IsReadFromItsPackAloneAndNamesItsEntriesInProblems)
{
    // The JSON beside the pack says something else, and is never read.
    std::filesystem::create_directories(folder.Root() / "templates");
    std::ofstream(folder.Root() / "templates" / "Post.json") << R"({"objects": [{"id": "loose"}]})";
    // Broken.json has a parent that does not exist, but the scene does not use it, so the build
    // list and the scene load without complaint until the template is asked for by name.
    Write({Entry("build.json", R"({"scenes": ["scenes/Only.json"]})"),
           Entry("scenes/Only.json", R"({"objects": [{"id": "post", "template": "Post"}]})"),
           Entry("templates/Post.json",
                 R"({"objects": [{"id": "post", "tag": "Finish"}, {"id": "top", "parent": "post"}]})"),
           Entry("templates/Broken.json", R"({"objects": [{"id": "x", "parent": "nowhere"}]})")});
    platform::ContentLibrary content(engine.GetWorld(), folder.Root());
    platform::Scenes scenes(engine, content);
    ASSERT_NE(content.Pack(), nullptr);

    std::vector<std::string> problems;
    ASSERT_TRUE(scenes.LoadBuildList(problems)) << problems.front();
    ASSERT_TRUE(scenes.LoadSceneNow(0)) << scenes.LastProblems().front();
    // The name "Post" comes from the template, as the scene gives its object only the id "post".
    // The tag and the one child are in the packed template and not in the loose one, so they show
    // which of the two was used.
    platform::SceneObject* post = engine.GetWorld().FindByName("Post");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->Tag(), "Finish");
    EXPECT_EQ(post->ChildCount(), 1u);

    // The line names the pack, then the entry, then the place in the document, so a fault in
    // packed content can be traced to its source file.
    EXPECT_EQ(content.Template("Broken", problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              PackName() + ": templates/Broken.json: objects[0].parent: no object has id \"nowhere\"");
    // Cleared so that the next count of one covers only the missing template.
    problems.clear();
    EXPECT_EQ(content.Template("Missing", problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], PackName() + ": templates/Missing.json: the pack holds no such file");
}

TEST_F(PackedFolder, ARefusedPackStopsTheContentWithItsLineAndNothingElseIsRead)
{
    // A valid build list lies beside the pack. Falling back to it would make LoadBuildList
    // succeed, so the failure below shows that a refused pack is not passed over.
    std::ofstream(folder.Root() / "build.json") << R"({"scenes": []})";
    std::string bytes = ContentPack::Write({Entry("build.json", R"({"scenes": []})")});
    // One byte short: the header is whole, but the body no longer has the size it gives.
    bytes.resize(bytes.size() - 1);
    std::ofstream(folder.Root() / ContentPack::kFileName, std::ios::binary) << bytes;

    platform::ContentLibrary content(engine.GetWorld(), folder.Root());
    platform::Scenes scenes(engine, content);
    EXPECT_EQ(content.Pack(), nullptr);
    std::vector<std::string> problems;
    EXPECT_FALSE(scenes.LoadBuildList(problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(PackName() + ": cut short: ", 0), 0u) << problems[0];
    // The refusal is kept to compare with the next request. A template lookup must give the same
    // line again, and nothing more, instead of saying that the template is missing.
    const std::string refusal = problems[0];
    problems.clear();
    EXPECT_EQ(content.Template("Anything", problems), nullptr);
    EXPECT_EQ(problems, std::vector<std::string>{refusal});
}
} // namespace
