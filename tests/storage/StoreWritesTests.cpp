// The stores tell the front-end about every write that reached a file, and only about those.
#include "platform/analytics/JournalFile.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StoreWrites.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using platform::StoreWrites;

// Stores built on m_Writes call back with a file's path after a write has reached it, and the
// callback appends that path to m_Written. A test compares the list with the writes it expects, so
// a missing, doubled or wrongly named report shows up. The stores keep to the test bodies and are
// gone before the fixture's members.
class StoreWritesTest : public ::testing::Test
{
protected:
    fusebolt_test::TempFolder m_Folder;
    std::vector<fs::path> m_Written;
    // The callback reaches m_Written through this, so the list is declared first and outlives it.
    StoreWrites m_Writes{[this](const fs::path& file) { m_Written.push_back(file); }};
};

TEST_F(StoreWritesTest, EachSettingsWriteIsToldOnceWithItsFile)
{
    const fs::path file = m_Folder.Path() / "settings.json";
    platform::Settings settings(file, &m_Writes);
    EXPECT_TRUE(m_Written.empty()) << "loading is not a write";

    settings.SetInt("Level", 2);
    settings.SetInt("TotalScore", 40);
    // Two changes give two entries, even though the path is the same.
    EXPECT_EQ(m_Written, (std::vector<fs::path>{file, file}));
}

TEST_F(StoreWritesTest, HeldWritesReadBackAtOnceAndReachTheFileInOneWriteWhenTheLastHoldGoes)
{
    const fs::path file = m_Folder.Path() / "settings.json";
    platform::Settings settings(file, &m_Writes);
    settings.SetInt("TotalScore", 3);
    // Drops the report of the write just made, so that what follows counts only the held writes.
    m_Written.clear();
    {
        platform::Settings::WriteHold outer(&settings);
        settings.SetInt("Level", 1);
        {
            platform::Settings::WriteHold inner(&settings);
            settings.SetInts({{"LevelFake", 1}, {"TotalScore", 0}});
        }
        EXPECT_TRUE(m_Written.empty()) << "an inner hold going writes nothing";
        settings.SetInt("CurenetLevel", 1);
        EXPECT_EQ(settings.GetInt("Level"), 1) << "held values read back at once";
        EXPECT_EQ(settings.GetInt("TotalScore"), 0);
        // A separate store has no part in the hold and reads the file itself, which still has the
        // 3 from before.
        EXPECT_EQ(platform::Settings(file).GetInt("TotalScore"), 3) << "the file waits";
    }
    // Four keys changed over three calls, yet the outer hold's end gives a single report.
    EXPECT_EQ(m_Written, (std::vector<fs::path>{file}));
    platform::Settings reopened(file);
    EXPECT_EQ(reopened.GetInt("Level"), 1);
    EXPECT_EQ(reopened.GetInt("LevelFake"), 1);
    EXPECT_EQ(reopened.GetInt("TotalScore"), 0);
    EXPECT_EQ(reopened.GetInt("CurenetLevel"), 1);

    m_Written.clear();
    {
        platform::Settings::WriteHold hold(&settings);
        settings.SetInt("Level", 1); // no change
    }
    EXPECT_TRUE(m_Written.empty()) << "a hold that changed nothing writes nothing";
    settings.SetInt("Level", 2);
    EXPECT_EQ(m_Written.size(), 1u) << "without a hold, each change is written as it is made";
    platform::Settings::WriteHold none(nullptr); // no store: nothing to hold
}

TEST_F(StoreWritesTest, JournalAppendsAreTold)
{
    platform::JournalFile journal(m_Folder.Path() / "journals", "a.jsonl",
                                  platform::JournalFile::Durability::Synced, &m_Writes);
    // Append returns the bytes written: 23 characters of JSON and the newline make 24.
    ASSERT_EQ(journal.Append("{\"event\":\"level_start\"}\n"), 24u);
    EXPECT_EQ(m_Written, (std::vector<fs::path>{journal.Path()}));
}

TEST_F(StoreWritesTest, WritesThatReachNoFileAreNotTold)
{
    // A file where the folder should be: every write fails, whoever runs the test.
    const fs::path blocker = m_Folder.Path() / "blocker";
    // The plain file stands where both stores below need a folder: as the parent of settings.json
    // and as the journal's own folder.
    fusebolt_test::WriteFile(blocker, "not a folder");

    platform::Settings settings(blocker / "settings.json", &m_Writes);
    settings.SetInt("Level", 1);
    EXPECT_FALSE(settings.IsSaved());
    platform::JournalFile journal(blocker, "a.jsonl", platform::JournalFile::Durability::Written, &m_Writes);
    // 0 is the failure result here; a full append of this line would give 3.
    EXPECT_EQ(journal.Append("{}\n"), 0u);
    EXPECT_TRUE(m_Written.empty());
}
} // namespace
