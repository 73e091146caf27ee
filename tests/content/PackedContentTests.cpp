// The build's content pack against the JSON it is made from: it holds every JSON file of content/ and
// nothing else, each document exactly as the JSON reader makes it, the sounds and sprites beside it, and
// every level built and played from it is object for object, field for field the level built from the JSON.
#include "tests/content/ContentWalk.h"
#include "tests/support/SameJson.h"

#include "game/GameTypes.h"

#include "platform/scene/ContentPack.h"
#include "platform/storage/DurableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using fusebolt_test::kContent;
using fusebolt_test::kLevelCount;
using platform::ContentPack;

const fs::path kPacked = FUSEBOLT_PACKED_CONTENT_DIR;

// The content folder's files by their paths inside it, sorted; the README is for people.
std::vector<std::string> SourceFiles(bool json)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kContent))
        if (entry.is_regular_file() && (entry.path().extension() == ".json") == json &&
            entry.path().filename() != "README.md")
            files.push_back(entry.path().lexically_relative(kContent).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const fs::path& file)
{
    std::string text;
    EXPECT_EQ(platform::ReadWholeFile(file, text), 0) << file;
    return text;
}

TEST(PackedContent, HoldsEveryJsonFileAsTheJsonReaderReadsIt)
{
    std::string problem;
    auto pack = ContentPack::Open(kPacked / ContentPack::kFileName, problem);
    ASSERT_NE(pack, nullptr) << problem;
    const std::vector<std::string> files = SourceFiles(true);
    ASSERT_EQ(pack->EntryNames(), files) << "the build's pack is not made from this content/: build again";

    std::vector<std::pair<std::string, platform::Json>> documents;
    for (const std::string& file : files)
    {
        platform::Json packed;
        ASSERT_TRUE(pack->Read(file, packed, problem)) << problem;
        documents.emplace_back(file, fusebolt_test::ReadContentJson(file));
        EXPECT_TRUE(fusebolt_test::SameDocument(documents.back().second, packed)) << file;
    }
    // Made again here from the JSON, it is the same bytes the build wrote.
    EXPECT_EQ(ContentPack::Write(documents), Bytes(kPacked / ContentPack::kFileName));
}

TEST(PackedContent, KeepsTheSoundsAndSpritesBesideThePackAndNoJson)
{
    for (const std::string& file : SourceFiles(false))
        EXPECT_EQ(Bytes(kPacked / file), Bytes(kContent / file)) << file;
    for (const auto& entry : fs::recursive_directory_iterator(kPacked))
        EXPECT_NE(entry.path().extension(), ".json") << entry.path();
}

class PackedLevel : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { Tandrel::RegisterGameTypes(); }
};

// Every object of the world written out as a scene file (names, tags, poses, components and their fields)
// as the level is built, and three seconds into a run: the spawners' picks, the intro, the animation assets
// the level starts with. One game at a time: the game's singletons are the process's.
struct Played
{
    platform::Json built, running;
    std::vector<std::string> animationProblems;
    bool fromPack = false;
};

Played Play(const fs::path& content, int level)
{
    Played played;
    fusebolt_test::Harness game(content);
    played.fromPack = game.content.Pack() != nullptr;
    if (!game.Load(level))
        return played;
    played.built = platform::WriteObjects(game.World().RootObjects());
    game.Tick(60);
    game.Press(270, 300);
    game.Tick(120);
    played.running = platform::WriteObjects(game.World().RootObjects());
    played.animationProblems = game.runtime.animation.Problems();
    return played;
}

TEST_P(PackedLevel, IsBuiltAndPlaysAsFromTheJson)
{
    const Played fromJson = Play(kContent, GetParam());
    const Played fromPack = Play(kPacked, GetParam());
    ASSERT_FALSE(fromJson.fromPack);
    ASSERT_TRUE(fromPack.fromPack);
    ASSERT_TRUE(fromJson.built.is_object());
    EXPECT_TRUE(fusebolt_test::SameDocument(fromJson.built, fromPack.built)) << "as built";
    EXPECT_TRUE(fusebolt_test::SameDocument(fromJson.running, fromPack.running)) << "three seconds in";
    EXPECT_EQ(fromJson.animationProblems, fromPack.animationProblems);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PackedLevel, ::testing::Range(0, kLevelCount),
                         [](const ::testing::TestParamInfo<int>& level)
                         { return "Level" + std::to_string(level.param); });
} // namespace
