// Settings files that cannot be used: set aside under a fresh name, reported once, and the store starts
// empty and keeps working.
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "tests/storage/StorageTestFolder.h"
#include "tests/support/NodeFileSystem.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using platform::LogCapture;
using platform::LogLevel;
using platform::Settings;
using storage_tests::Names;
using storage_tests::ReadFile;
using storage_tests::StorageTestFolder;
using storage_tests::WriteFile;

using NameList = std::vector<std::string>;
namespace fs = std::filesystem;

struct CorruptCase
{
    const char* name;
    std::string contents;
    const char* expectedWords; // what the error line says was wrong
};

void PrintTo(const CorruptCase& tested, std::ostream* out)
{
    *out << tested.name;
}

// "Abc" sorts before "Level", so a store that kept the values read before the bad one would show it.
const CorruptCase kCorruptCases[] = {
    {"Empty", "", "the file is empty"},
    {"Truncated", "{\n  \"Abc\": 7,\n  \"Level\": 1", "not valid JSON"},
    {"NotJson", "Level=1\n", "not valid JSON"},
    {"Binary", std::string("\x00\x01\x02\xff", 4), "not valid JSON"},
    {"InvalidUtf8Key", "{\"Le\xff\": 1}", "not valid JSON"},
    {"TrailingGarbage", "{\"Level\": 1} {}", "not valid JSON"},
    {"Array", "[1, 2]", "an array instead of an object"},
    {"Number", "42", "a number instead of an object"},
    {"Null", "null", "null instead of an object"},
    {"StringValue", "{\"Abc\": 7, \"Level\": \"1\"}", "key \"Level\" holds a string, not an integer"},
    {"FractionValue", "{\"Abc\": 7, \"Level\": 1.5}", "key \"Level\" holds 1.5, not an integer"},
    {"BooleanValue", "{\"Abc\": 7, \"Level\": true}", "key \"Level\" holds a boolean, not an integer"},
    {"NullValue", "{\"Abc\": 7, \"Level\": null}", "key \"Level\" holds null, not an integer"},
    {"ObjectValue", "{\"Abc\": 7, \"Level\": {\"x\": 1}}", "key \"Level\" holds an object, not an integer"},
    {"AboveRange", "{\"Abc\": 7, \"Level\": 2147483648}",
     "key \"Level\" holds 2147483648, outside the 32-bit"},
    {"BelowRange", "{\"Abc\": 7, \"Level\": -2147483649}",
     "key \"Level\" holds -2147483649, outside the 32-bit"},
    {"BeyondSixtyFourBits", "{\"Abc\": 7, \"Level\": 99999999999999999999}",
     "outside the 32-bit integer range"},
};

class SettingsCorruptionTest : public ::testing::TestWithParam<CorruptCase>
{
protected:
    fs::path File() const { return m_Folder.Root() / "settings.json"; }
    fs::path Aside(int number) const
    {
        return m_Folder.Root() / ("settings.json.corrupt-" + std::to_string(number));
    }

    StorageTestFolder m_Folder;
};

TEST_P(SettingsCorruptionTest, IsSetAsideAndReportedOnceAndTheStoreStartsEmpty)
{
    const CorruptCase& corrupt = GetParam();
    WriteFile(File(), corrupt.contents);
    LogCapture log;

    Settings settings(File());

    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"" + File().string() + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(corrupt.expectedWords), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"" + Aside(1).string() + "\""), std::string::npos) << errors[0];
    EXPECT_EQ(Names(m_Folder.Root()), (NameList{"settings.json.corrupt-1"}));
    EXPECT_EQ(ReadFile(Aside(1)), corrupt.contents);
    EXPECT_FALSE(settings.HasKey("Abc"));
    EXPECT_FALSE(settings.HasKey("Level"));
    EXPECT_EQ(settings.GetInt("Level"), 0);

    settings.SetInt("Level", 3);

    EXPECT_EQ(Settings(File()).GetInt("Level"), 3);
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u) << "reported once, and the later write is clean";
    EXPECT_EQ(ReadFile(Aside(1)), corrupt.contents);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsCorruptionTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

class SettingsSetAsideTest : public SettingsCorruptionTest
{
};

TEST_F(SettingsSetAsideTest, EachCorruptionKeepsItsOwnAsideFile)
{
    LogCapture log;
    WriteFile(File(), "first");
    {
        Settings settings(File());
    }
    WriteFile(File(), "[\"second\"]");
    {
        Settings settings(File());
        settings.SetInt("Level", 1);
    }

    EXPECT_EQ(ReadFile(Aside(1)), "first");
    EXPECT_EQ(ReadFile(Aside(2)), "[\"second\"]");
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(Aside(1).string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(Aside(2).string()), std::string::npos) << errors[1];
    EXPECT_EQ(Names(m_Folder.Root()),
              (NameList{"settings.json", "settings.json.corrupt-1", "settings.json.corrupt-2"}));
}

TEST_F(SettingsSetAsideTest, NamesTakenByAnythingAreSkipped)
{
    WriteFile(Aside(1), "kept from before");
    fs::create_directory(Aside(2));
    fs::create_symlink(m_Folder.Root() / "nowhere", Aside(3));
    WriteFile(File(), "{");
    LogCapture log;

    Settings settings(File());

    EXPECT_EQ(ReadFile(Aside(1)), "kept from before");
    EXPECT_EQ(ReadFile(Aside(4)), "{");
    ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Messages(LogLevel::Error)[0].find(Aside(4).string()), std::string::npos);
}

// Reading a pipe would wait forever for a writer; it is set aside like any other unusable file.
TEST_F(SettingsSetAsideTest, PipeInPlaceOfTheFileIsSetAsideWithoutBlocking)
{
    if (fusebolt_test::kNodeFileSystem)
        GTEST_SKIP() << fusebolt_test::kNodeCannotMakeThisFailure;
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    LogCapture log;

    Settings settings(File());
    settings.SetInt("Level", 1);

    EXPECT_TRUE(fs::is_fifo(Aside(1)));
    EXPECT_EQ(Settings(File()).GetInt("Level"), 1);
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is not a regular file"), std::string::npos) << errors[0];
}

TEST_F(SettingsSetAsideTest, UnreadableFileIsSetAside)
{
    if (fusebolt_test::kNodeFileSystem)
        GTEST_SKIP() << fusebolt_test::kNodeCannotMakeThisFailure;
    WriteFile(File(), "{\"Level\": 1}");
    ::chmod(File().c_str(), 0);
    if (::access(File().c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads files whatever their permission bits say (root)";
    LogCapture log;

    Settings settings(File());

    EXPECT_FALSE(settings.HasKey("Level"));
    EXPECT_TRUE(fs::exists(Aside(1)));
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be read (Permission denied)"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(Aside(1).string()), std::string::npos) << errors[0];
}

// A folder in place of the file may hold anything, so it stays where it is; the store is empty and says so.
TEST_F(SettingsSetAsideTest, FolderInPlaceOfTheFileIsLeftAlone)
{
    fs::create_directory(File());
    WriteFile(File() / "inside", "player's data");
    LogCapture log;

    Settings settings(File());

    EXPECT_EQ(ReadFile(File() / "inside"), "player's data");
    EXPECT_EQ(Names(m_Folder.Root()), (NameList{"settings.json"}));
    EXPECT_FALSE(settings.HasKey("Level"));
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is a folder"), std::string::npos) << errors[0];
}

// When the corrupt file cannot be moved aside, saving would destroy the only copy of it: the store runs from
// memory instead. A file name at the length limit leaves no room for the aside suffix, whoever runs the test.
TEST_F(SettingsSetAsideTest, CorruptFileThatCannotBeMovedIsNeverOverwritten)
{
    const fs::path file = m_Folder.Root() / std::string(250, 's');
    WriteFile(file, "{\"Level\": oops}");
    LogCapture log;

    Settings settings(file);
    settings.SetInt("Level", 4);

    EXPECT_EQ(settings.GetInt("Level"), 4);
    EXPECT_FALSE(settings.IsSaved());
    EXPECT_EQ(ReadFile(file), "{\"Level\": oops}");
    EXPECT_EQ(Names(m_Folder.Root()), (NameList{file.filename().string()}));
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be moved aside"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("not valid JSON"), std::string::npos) << errors[0];
}
} // namespace
