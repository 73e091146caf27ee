// Stored progress: absent keys read 0, values survive a new launch, and nothing else is kept.
#include "tests/support/Harness.h"

#include "game/flow/ProgressKeys.h"

#include <gtest/gtest.h>

using namespace Tandrel::Template00;

namespace
{
// Four keys are read from a fresh store, two are written, and after the store is reopened those
// two must come back while an unwritten one still reads 0.
TEST(ProgressTest, KeysReadZeroUntilWrittenAndSurviveARelaunch)
{
    fusebolt_test::Harness game{std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content"};
    for (const char* key :
         {ProgressKeys::CurenetLevel, ProgressKeys::TotalScore, ProgressKeys::Level, ProgressKeys::LevelFake})
        EXPECT_EQ(game.Settings().GetInt(key), 0) << key;
    game.Settings().SetInt(ProgressKeys::CurenetLevel, 5);
    // The largest 32-bit signed int: a store that passed it through a float would return
    // 2147483648.
    game.Settings().SetInt(ProgressKeys::TotalScore, 2147483647);
    game.OpenSettings();
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::CurenetLevel), 5);
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::TotalScore), 2147483647);
    EXPECT_EQ(game.Settings().GetInt(ProgressKeys::Level), 0);
}
} // namespace
