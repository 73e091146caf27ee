// Writes that fail: the old file stays as it was, the failure is reported once with the file and the reason,
// the values still read back, and the next write that succeeds stores them all.
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "tests/storage/StorageTestFolder.h"
#include "tests/support/NodeFileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace storage_tests;

struct Breakage
{
    const char* name;
    const char* expectedWords; // what the error line says went wrong
    bool keepsOldFile;         // the breakage leaves an earlier settings file in place
};

void PrintTo(const Breakage& tested, std::ostream* out)
{
    *out << tested.name;
}

// FileTooLarge stands in for a full disk: the size limit makes the write fail part-way, as ENOSPC would,
// and binds root too. ReadOnlyFolder only binds users that folder permissions apply to.
const Breakage kBreakages[] = {
    {"FileTooLarge", "the temporary file cannot be written (File too large)", true},
    {"ReadOnlyFolder", "a temporary file cannot be created beside it (Permission denied)", true},
    {"FileIsAFolder", "the temporary file cannot replace it", false},
    {"FolderUnderAFile", "its folder cannot be created", false},
};

class SettingsWriteFailureTest : public ::testing::TestWithParam<Breakage>
{
protected:
    SettingsWriteFailureTest()
    {
        if (Name() != "FolderUnderAFile")
            fs::create_directory(Folder());
    }

    std::string Name() const { return GetParam().name; }
    fs::path Folder() const
    {
        return Name() == "FolderUnderAFile" ? m_Folder.Root() / "blocker" / "data" : m_Folder.Root() / "data";
    }
    fs::path File() const { return Folder() / "settings.json"; }

    // Makes the next write fail; false when this user cannot be stopped that way.
    bool Break()
    {
        if (fusebolt_test::kNodeFileSystem && (Name() == "FileTooLarge" || Name() == "ReadOnlyFolder"))
            return false;
        if (Name() == "FileTooLarge")
            return LimitFileSize(8);
        if (Name() == "ReadOnlyFolder")
            return MakeReadOnly();
        if (Name() == "FileIsAFolder")
        {
            fs::remove(File());
            fs::create_directory(File());
        }
        else
        {
            fs::remove_all(m_Folder.Root() / "blocker");
            WriteFile(m_Folder.Root() / "blocker", "not a folder");
        }
        return true;
    }

    void Repair()
    {
        if (Name() == "FileTooLarge")
            RestoreFileSize();
        else if (Name() == "ReadOnlyFolder")
            ::chmod(Folder().c_str(), 0755);
        else if (Name() == "FileIsAFolder")
            fs::remove(File());
        else
            fs::remove(m_Folder.Root() / "blocker");
    }

    // NOTE: the limit holds for every file of the process, so nothing may be logged or asserted until
    // Repair; the log is captured in memory meanwhile.
    bool LimitFileSize(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        m_SavedFileSizeLimit = limit.rlim_cur;
        limit.rlim_cur = bytes;
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

    void RestoreFileSize()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = m_SavedFileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    // Root writes into any folder whatever its permission bits say.
    bool MakeReadOnly()
    {
        ::chmod(Folder().c_str(), 0555);
        if (::access(Folder().c_str(), W_OK) != 0)
            return true;
        ::chmod(Folder().c_str(), 0755);
        return false;
    }

    StorageTestFolder m_Folder;
    rlim_t m_SavedFileSizeLimit = RLIM_INFINITY;
};

TEST_P(SettingsWriteFailureTest, KeepsTheOldFileAndTheValuesAndSavesThemOnceRepaired)
{
    std::string oldFile;
    if (GetParam().keepsOldFile)
    {
        Settings earlier(File());
        earlier.SetInt("Level", 1);
        earlier.SetInt("TotalScore", 30);
        oldFile = ReadFile(File());
    }
    Settings settings(File());
    LogCapture log;
    if (!Break())
        GTEST_SKIP() << (fusebolt_test::kNodeFileSystem ? fusebolt_test::kNodeCannotMakeThisFailure
                                                        : "this user writes into read-only folders (root); "
                                                          "the other breakages cover failed writes");

    settings.SetInt("Level", 2);
    settings.SetInt("CurenetLevel", 5);
    const bool savedWhileBroken = settings.IsSaved();
    Repair();

    EXPECT_FALSE(savedWhileBroken);
    EXPECT_EQ(settings.GetInt("Level"), 2);
    EXPECT_EQ(settings.GetInt("CurenetLevel"), 5);
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "the same failure is reported once";
    EXPECT_NE(errors[0].find("\"" + File().string() + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().expectedWords), std::string::npos) << errors[0];
    if (GetParam().keepsOldFile)
    {
        EXPECT_EQ(ReadFile(File()), oldFile);
    }
    if (fs::is_directory(Folder()))
    {
        EXPECT_EQ(Names(Folder()), GetParam().keepsOldFile ? NameList{"settings.json"} : NameList{})
            << "no temporary file may stay behind";
    }

    // The same value again: it never reached the file, so it is no reason to skip the write.
    settings.SetInt("CurenetLevel", 5);

    EXPECT_TRUE(settings.IsSaved());
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    Settings reopened(File());
    EXPECT_EQ(reopened.GetInt("Level"), 2);
    EXPECT_EQ(reopened.GetInt("CurenetLevel"), 5);
    EXPECT_EQ(reopened.GetInt("TotalScore"), GetParam().keepsOldFile ? 30 : 0);
}

// After a write succeeds, a new failure is news again and is reported.
TEST_P(SettingsWriteFailureTest, FailureAfterASuccessIsReportedAgain)
{
    Settings settings(File());
    LogCapture log;
    if (!Break())
        GTEST_SKIP() << (fusebolt_test::kNodeFileSystem ? fusebolt_test::kNodeCannotMakeThisFailure
                                                        : "this user writes into read-only folders (root); "
                                                          "the other breakages cover failed writes");
    settings.SetInt("Level", 1);
    Repair();
    settings.SetInt("Level", 2);
    const bool broke = Break();
    settings.SetInt("Level", 3);
    Repair();

    ASSERT_TRUE(broke);
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 2u);
    EXPECT_EQ(settings.GetInt("Level"), 3);
    EXPECT_EQ(Settings(File()).GetInt("Level"), GetParam().keepsOldFile ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Breakages, SettingsWriteFailureTest, ::testing::ValuesIn(kBreakages),
                         [](const auto& tested) { return std::string(tested.param.name); });
} // namespace
