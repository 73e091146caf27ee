// The page's replays on their shelf: numbered up from 1, the newest twenty kept, numbering going on after
// the oldest went, other files left alone, and a failed write that costs no kept replay.
#include "tests/support/TempFolder.h"

#include "app/web/ReplayShelf.h"

#include <gtest/gtest.h>

namespace
{
using fusebolt_test::ReadFile;
using fusebolt_test::TempFolder;
using fusebolt_test::WriteFile;

std::string NameOf(int number)
{
    const std::string digits = std::to_string(number);
    return "replay-" + std::string(6 - digits.size(), '0') + digits + ".txt";
}

TEST(ReplayShelfTest, KeepsTheNewestTwentyAndCountsOnPastTheOnesDropped)
{
    TempFolder data;
    const auto folder = data.Root() / "replays";
    web::ReplayShelf shelf(folder);
    std::string error;
    for (int i = 1; i <= 23; ++i)
        ASSERT_EQ(shelf.Put("run " + std::to_string(i), error), folder / NameOf(i)) << error;
    std::vector<long long> numbers = shelf.Numbers();
    ASSERT_EQ(numbers.size(), 20u);
    EXPECT_EQ(numbers.front(), 4);
    EXPECT_EQ(numbers.back(), 23);
    EXPECT_EQ(ReadFile(folder / "replay-000004.txt"), "run 4");
    EXPECT_FALSE(std::filesystem::exists(folder / "replay-000003.txt"));

    // A new shelf on the same folder (the page opened again) goes on from the newest.
    WriteFile(folder / "notes.txt", "mine");
    WriteFile(folder / "replay-x.txt", "not a replay's name");
    web::ReplayShelf reopened(folder, 3);
    EXPECT_EQ(reopened.Put("run 24", error), folder / "replay-000024.txt");
    EXPECT_EQ(reopened.Numbers(), (std::vector<long long>{22, 23, 24}));
    EXPECT_EQ(ReadFile(folder / "notes.txt"), "mine");
    EXPECT_TRUE(std::filesystem::exists(folder / "replay-x.txt"));
}

TEST(ReplayShelfTest, AReplayThatCannotBeWrittenIsToldAndTheKeptOnesStay)
{
    TempFolder data;
    const auto folder = data.Root() / "replays";
    web::ReplayShelf shelf(folder, 1);
    std::string error;
    ASSERT_FALSE(shelf.Put("run 1", error).empty()) << error;
    // The next name is taken by a folder: the write fails (as a full disk's would).
    std::filesystem::create_directories(folder / "replay-000002.txt");
    EXPECT_TRUE(shelf.Put("run 2", error).empty());
    EXPECT_NE(error.find("replay-000002.txt: cannot be written"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(folder / "replay-000001.txt"), "run 1");
}
} // namespace
