// Settings files that cannot be used: set aside under a fresh name, reported once, and the store starts
// empty and keeps working.
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "tests/storage/StorageTestFolder.h"
#include "tests/support/NodeFileSystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace storage_tests;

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

class SettingsCorruptionTest : public SettingsFileTest<::testing::TestWithParam<CorruptCase>>
{
protected:
    fs::path Aside(int number) const
    {
        return m_Folder.Root() / ("settings.json.corrupt-" + std::to_string(number));
    }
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

// What the store saw in a child process that cannot read the settings file.
struct UnreadableRun
{
    std::string skipped; // why the child could not be made unable to read it; empty when it ran
    std::string report;  // "<Level read> <Level after SetInt> <saved>" and the error lines, one a line
};

// Permission bits do not stop root, so as root the child gives up its rights first and runs as "nobody"
// (the folder is opened to it, the file stays root's and private); any other user simply cannot read a
// file of mode 0.
UnreadableRun OpenAsAUserWhoCannotReadIt(const fs::path& file)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {"no pipe to the child", {}};
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(channel[0]);
        std::string report;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            report = "skip: cannot become nobody";
        else if (::access(file.c_str(), R_OK) == 0)
            report = "skip: this user still reads the file";
        else
        {
            LogCapture log;
            Settings settings(file);
            const int before = settings.GetInt("Level");
            settings.SetInt("Level", 3);
            report = fmt::format("{} {} {}\n", before, settings.GetInt("Level"), settings.IsSaved());
            for (const std::string& line : log.Messages(LogLevel::Error))
                report += line + "\n";
        }
        ssize_t ignored = ::write(channel[1], report.data(), report.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof(buffer))) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    if (report.rfind("skip: ", 0) == 0)
        return {report.substr(6), {}};
    return {{}, report};
}

// Permissions say nothing about what a file holds: an intact file the game cannot open is reported and left
// alone, and the run plays from memory rather than replacing the player's progress.
TEST_F(SettingsSetAsideTest, UnreadableFileIsKeptAndNeverOverwritten)
{
    if (fusebolt_test::kNodeFileSystem)
        GTEST_SKIP() << "node (the browser build's tests) cannot start a child process that lacks the rights";
    const std::string contents = "{\"CurenetLevel\": 12, \"Level\": 1}";
    WriteFile(File(), contents);
    ::chmod(File().c_str(), 0);
    // The folder is open to anyone, so nothing but the file's own bits keeps the child from moving it.
    ::chmod(m_Folder.Root().c_str(), 0777);

    const UnreadableRun run = OpenAsAUserWhoCannotReadIt(File());
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;

    ::chmod(File().c_str(), 0644);
    EXPECT_EQ(Names(m_Folder.Root()), (NameList{"settings.json"})) << run.report;
    EXPECT_EQ(ReadFile(File()), contents);
    const std::string firstLine = run.report.substr(0, run.report.find('\n'));
    EXPECT_EQ(firstLine, "0 3 false") << "starts empty, keeps the new value in memory, saves nothing";
    EXPECT_NE(run.report.find("cannot be read (Permission denied), so it is left as it is"),
              std::string::npos)
        << run.report;
    EXPECT_NE(run.report.find("\"" + File().string() + "\""), std::string::npos) << run.report;
    EXPECT_EQ(std::count(run.report.begin(), run.report.end(), '\n'), 2) << "one error line: " << run.report;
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
