// Stored settings on real files: defaults, reading back, surviving a restart, the file's format and the
// way it is replaced.
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "tests/storage/StorageTestFolder.h"
#include "tests/support/NodeFileSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
using namespace storage_tests;

// Each test runs a real store over settings.json in a temporary folder of its own, then judges it
// from outside: through a second store opened on the same path, the file's exact bytes, or the
// names left in the folder. The second store matters because the first can answer from the values
// it holds in memory. The log capture is a member, so it is in place before a test body opens its
// first store and also catches what loading reports.
class SettingsTest : public SettingsFileTest<>
{
protected:
    LogCapture m_Log;
};

TEST_F(SettingsTest, MissingFileIsAnEmptyStoreThatReadsDefaults)
{
    Settings settings(File());

    EXPECT_EQ(settings.GetInt("CurenetLevel"), 0);
    // The fallback is only handed back, not stored: HasKey still says false afterwards and the
    // folder stays empty.
    EXPECT_EQ(settings.GetInt("CurenetLevel", 7), 7);
    EXPECT_FALSE(settings.HasKey("CurenetLevel"));
    EXPECT_EQ(settings.File(), File());
    EXPECT_TRUE(m_Log.Entries().empty());
    EXPECT_TRUE(Names(m_Folder.Root()).empty()) << "reading must not create the file";
}

struct StoredValue
{
    const char* key;
    int value;
};

// The two ends of int, a zero, a negative, an empty key, and a key whose quotes and backslash need
// escaping in JSON and whose accented letter is two UTF-8 bytes.
const StoredValue kValues[] = {
    {"CurenetLevel", INT_MAX},
    {"TotalScore", INT_MIN},
    {"Level", 0},
    {"LevelFake", -1},
    {"", 42},
    {"caf\xc3\xa9 \"quoted\" \\ key", 123456789},
};

TEST_F(SettingsTest, ValuesReadBackAtOnceAndSurviveANewStore)
{
    {
        // The inner scope ends this store before the next one opens, so the second round of checks
        // can only be met from the file.
        Settings settings(File());
        for (const auto& stored : kValues)
        {
            settings.SetInt(stored.key, stored.value);
            // 99 is not among the stored values, so reading it would mean a lost key. With the
            // default fallback of 0, a lost "Level" would look just like its stored 0.
            EXPECT_EQ(settings.GetInt(stored.key, 99), stored.value) << stored.key;
            EXPECT_TRUE(settings.HasKey(stored.key)) << stored.key;
        }
        EXPECT_TRUE(settings.IsSaved());
    }

    Settings reopened(File());
    for (const auto& stored : kValues)
    {
        EXPECT_EQ(reopened.GetInt(stored.key, 99), stored.value) << stored.key;
        EXPECT_TRUE(reopened.HasKey(stored.key)) << stored.key;
    }
    EXPECT_FALSE(reopened.HasKey("Unwritten"));
    EXPECT_TRUE(m_Log.Messages(LogLevel::Error).empty());
}

TEST_F(SettingsTest, LatestWriteWinsAcrossStores)
{
    {
        Settings settings(File());
        settings.SetInt("CurenetLevel", 1);
        settings.SetInt("CurenetLevel", 2);
        settings.SetInt("CurenetLevel", 2);
    }
    {
        Settings settings(File());
        EXPECT_EQ(settings.GetInt("CurenetLevel"), 2);
        // This store loaded its 2 from the file, so the write builds on a loaded value and not on
        // one set in the same store.
        settings.SetInt("CurenetLevel", 3);
    }
    EXPECT_EQ(Settings(File()).GetInt("CurenetLevel"), 3);
}

TEST_F(SettingsTest, FileIsReadableJsonWithSortedKeys)
{
    Settings settings(File());
    settings.SetInt("TotalScore", 150);
    settings.SetInt("CurenetLevel", 5);
    settings.SetInt("Level", -1);

    // The calls ran TotalScore, CurenetLevel, Level, yet the keys come out in alphabetical order.
    // The comparison is byte for byte, so the two-space indent and the final newline are part of
    // the format too.
    EXPECT_EQ(ReadFile(File()), "{\n  \"CurenetLevel\": 5,\n  \"Level\": -1,\n  \"TotalScore\": 150\n}\n");
}

TEST_F(SettingsTest, ReadsAFileWrittenByHand)
{
    // The reader must take more than the writer produces: a UTF-8 byte order mark in front, uneven
    // spacing, unsorted keys and no final newline.
    WriteFile(File(),
              "\xef\xbb\xbf{\"Level\":1, \"TotalScore\" : -2147483648,\n\"CurenetLevel\": 2147483647}");

    Settings settings(File());

    EXPECT_EQ(settings.GetInt("Level"), 1);
    EXPECT_EQ(settings.GetInt("TotalScore"), INT_MIN);
    EXPECT_EQ(settings.GetInt("CurenetLevel"), INT_MAX);
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(SettingsTest, FirstWriteCreatesMissingFolders)
{
    const fs::path file = m_Folder.Root() / "user" / "fusebolt" / "settings.json";
    Settings settings(file);
    // Opening a store creates no folder; both missing levels appear with the first write.
    EXPECT_FALSE(fs::exists(file.parent_path()));

    settings.SetInt("Level", 1);

    EXPECT_EQ(Settings(file).GetInt("Level"), 1);
    EXPECT_TRUE(m_Log.Messages(LogLevel::Error).empty());
}

TEST_F(SettingsTest, WritesLeaveNoTemporaryFilesBehind)
{
    Settings settings(File());
    // The remainder spreads 20 writes over Key0 to Key3. Key1, for instance, takes 1, 5, 9, 13 and
    // 17, so no call repeats a value and could be skipped as unchanged.
    for (int value = 0; value < 20; ++value)
        settings.SetInt("Key" + std::to_string(value % 4), value);

    EXPECT_EQ(Names(m_Folder.Root()), (NameList{"settings.json"}));
}

// A write killed part-way leaves its temporary file; opening the store clears such leftovers and nothing
// that merely looks like one.
TEST_F(SettingsTest, OpeningRemovesTemporaryFilesThatKilledWritesLeft)
{
    WriteFile(File(), "{\"Level\": 3}");
    for (const char* leftover :
         {"settings.json.tmp-a1B2c3", "settings.json.tmp-XXXXXX", "settings.json.tmp-zz9_Q-"})
        WriteFile(m_Folder.Root() / leftover, "{\"Lev");
    WriteFile(m_Folder.Root() / "settings.json.tmp-short", "not ours: too short for mkstemp");
    WriteFile(m_Folder.Root() / "settings.json.tmp-toolong1", "not ours: too long");
    WriteFile(m_Folder.Root() / "other.json.tmp-a1B2c3", "another store's");
    // "folder" and "link00" are six characters long like the real leftovers, so the name alone
    // would match. Only the kind of entry, a directory or a symbolic link, spares these two.
    fs::create_directory(m_Folder.Root() / "settings.json.tmp-folder");
    WriteFile(m_Folder.Root() / "target", "what a link points at");
    fs::create_symlink(m_Folder.Root() / "target", m_Folder.Root() / "settings.json.tmp-link00");

    // Opening alone must do the clearing; no write follows that could do it instead.
    Settings settings(File());

    EXPECT_EQ(settings.GetInt("Level"), 3);
    EXPECT_EQ(Names(m_Folder.Root()),
              (NameList{"other.json.tmp-a1B2c3", "settings.json", "settings.json.tmp-folder",
                        "settings.json.tmp-link00", "settings.json.tmp-short", "settings.json.tmp-toolong1",
                        "target"}));
    EXPECT_EQ(ReadFile(m_Folder.Root() / "target"), "what a link points at");
    EXPECT_TRUE(m_Log.Messages(LogLevel::Error).empty());
}

TEST_F(SettingsTest, LeftoversGoEvenWhenNoSettingsFileWasEverCompleted)
{
    // With no settings.json beside it, the leftover must still go, and must not be taken for the
    // settings themselves.
    WriteFile(m_Folder.Root() / "settings.json.tmp-a1B2c3", "");

    Settings settings(File());

    EXPECT_FALSE(settings.HasKey("Level"));
    EXPECT_EQ(Names(m_Folder.Root()), NameList{});
    EXPECT_TRUE(m_Log.Messages(LogLevel::Error).empty());
}

// A crash in the middle of a write must never leave a half-written settings file: the old file is replaced
// whole, never rewritten where it lies. A second link to the old file shows which happened.
TEST_F(SettingsTest, WriteReplacesTheOldFileInsteadOfRewritingIt)
{
    if (fusebolt_test::kNodeFileSystem)
        GTEST_SKIP()
            << "node's file system (the browser build's tests) has no hard links to watch the old file by";
    Settings settings(File());
    settings.SetInt("Level", 1);
    const std::string before = ReadFile(File());
    const fs::path snapshot = m_Folder.Root() / "snapshot";
    // Both names now lead to the same file. Rewriting it in place would change the snapshot as
    // well, while putting a new file under the old name leaves the snapshot with the old bytes.
    fs::create_hard_link(File(), snapshot);

    settings.SetInt("Level", 2);

    EXPECT_EQ(ReadFile(snapshot), before);
    EXPECT_EQ(Settings(File()).GetInt("Level"), 2);
}
// Several values in one write: all of them read back and survive a restart; a batch that changes nothing
// leaves the file as it is.
TEST_F(SettingsTest, ABatchOfValuesIsStoredWithOneReplacementOfTheFile)
{
    Settings settings(File());
    settings.SetInt("Level", 7);
    // "Level" goes from 7 to 1 to 2 within the batch, and the last one counts. "TotalScore" is set
    // to 0, which GetInt also returns for an absent key, so HasKey has to show that it was stored.
    settings.SetInts({{"Level", 1}, {"LevelFake", 1}, {"TotalScore", 0}, {"Level", 2}});
    EXPECT_EQ(settings.GetInt("Level"), 2) << "later values in a batch win, as in SetInt order";
    EXPECT_TRUE(settings.HasKey("TotalScore"));
    Settings reopened(File());
    EXPECT_EQ(reopened.GetInt("Level"), 2);
    EXPECT_EQ(reopened.GetInt("LevelFake"), 1);
    EXPECT_TRUE(reopened.HasKey("TotalScore"));

    // The skip comes after the read-back checks, so those still run where hard links are missing.
    if (fusebolt_test::kNodeFileSystem)
        GTEST_SKIP()
            << "node's file system (the browser build's tests) has no hard links to watch the file by";
    const fs::path snapshot = m_Folder.Root() / "snapshot";
    fs::create_hard_link(File(), snapshot);
    settings.SetInts({{"LevelFake", 1}, {"TotalScore", 0}});
    EXPECT_TRUE(fs::equivalent(File(), snapshot)) << "nothing changed, so nothing was written";
    // One changed value out of two is enough to replace the file, after which the snapshot alone
    // still leads to the old one.
    settings.SetInts({{"LevelFake", 1}, {"TotalScore", 5}});
    EXPECT_FALSE(fs::equivalent(File(), snapshot));
    EXPECT_EQ(Settings(File()).GetInt("TotalScore"), 5);
}
} // namespace
