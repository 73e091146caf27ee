// Stored progress counters that a damaged or hand-edited settings file holds out of their range: what the
// first scene shows and grants, and what the settings file holds after it and after a level is won. A level
// number starts at 1 and a total of dynamite is never below 0, whatever the file said; a stored total is
// never thrown away, and no counter wraps round.
#include "tests/support/ContentRunTest.h"

#include "app/session/SimSession.h"

#include "game/dynamite/DynomiteColectorController.h"

#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/storage/Settings.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <string>

using fusebolt_sim::SimConfig;
using fusebolt_sim::SimSession;

namespace
{
constexpr int kMax = std::numeric_limits<int>::max();

using Counters = std::map<std::string, int>;

struct CounterCase
{
    const char* name;
    std::string stored;       // the settings file before the launch
    const char* levelLabel;   // the number after the level label's "LEVEL "
    const char* totalLabel;   // the total label
    bool starterGift;         // the first scene grants the 5-stick gift
    Counters afterStart;      // the file once the first scene has woken
    bool repaired;            // an error line tells of a counter put back in range
    int levelAfterWin;        // "CurenetLevel" once level 0 is won (its dynamite goes onto "TotalScore")
    long long totalBeforeWin; // what the won dynamite is added to
};

std::ostream& operator<<(std::ostream& out, const CounterCase& c)
{
    return out << c.name;
}

const CounterCase kCases[] = {
    {"a fresh install",
     "",
     "1",
     "0",
     true,
     {{"CurenetLevel", 1}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 0}},
     false,
     2,
     0},
    {"a negative level number starts again at 1",
     R"({"CurenetLevel": -7, "Level": 1, "LevelFake": 1, "TotalScore": 40})",
     "1",
     "40",
     true,
     {{"CurenetLevel", 1}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 40}},
     true,
     2,
     40},
    {"the lowest level number starts again at 1",
     R"({"CurenetLevel": -2147483648, "Level": 1, "LevelFake": 1, "TotalScore": 3})",
     "1",
     "3",
     true,
     {{"CurenetLevel", 1}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 3}},
     true,
     2,
     3},
    {"the highest level number stays there and does not wrap when won",
     R"({"CurenetLevel": 2147483647, "Level": 1, "LevelFake": 1, "TotalScore": 12})",
     "2147483647",
     "12",
     false,
     {{"CurenetLevel", kMax}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 12}},
     false,
     kMax,
     12},
    {"a negative total counts from 0",
     R"({"CurenetLevel": 3, "Level": 1, "LevelFake": 1, "TotalScore": -500})",
     "3",
     "0",
     false,
     {{"CurenetLevel", 3}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 0}},
     true,
     4,
     0},
    {"the lowest total counts from 0",
     R"({"CurenetLevel": 3, "Level": 1, "LevelFake": 1, "TotalScore": -2147483648})",
     "3",
     "0",
     false,
     {{"CurenetLevel", 3}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 0}},
     true,
     4,
     0},
    {"the highest total stays there when won",
     R"({"CurenetLevel": 3, "Level": 1, "LevelFake": 1, "TotalScore": 2147483647})",
     "3",
     "2147483647",
     false,
     {{"CurenetLevel", 3}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", kMax}},
     false,
     4,
     kMax},
    {"a lost first-launch marker keeps the progress it finds",
     R"({"CurenetLevel": 6, "TotalScore": 250})",
     "6",
     "250",
     false,
     {{"CurenetLevel", 6}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 250}},
     false,
     7,
     250},
    {"a marker of 0 with a negative total sets up a fresh start",
     R"({"CurenetLevel": 0, "Level": 0, "LevelFake": 0, "TotalScore": -9})",
     "1",
     "0",
     true,
     {{"CurenetLevel", 1}, {"Level", 1}, {"LevelFake", 1}, {"TotalScore", 0}},
     false,
     2,
     0},
    {"a negative marker means the first launch is over",
     R"({"CurenetLevel": 2, "Level": -1, "LevelFake": -5, "TotalScore": 20})",
     "2",
     "20",
     true,
     {{"CurenetLevel", 2}, {"Level", -1}, {"LevelFake", -5}, {"TotalScore", 20}},
     false,
     3,
     20},
};

class StoredCountersTest : public fusebolt_test::ContentRunTest,
                           public ::testing::WithParamInterface<CounterCase>
{
protected:
    std::filesystem::path File() const { return data.Root() / "settings.json"; }

    void Store(const std::string& contents)
    {
        if (contents.empty())
            return;
        std::ofstream(File(), std::ios::binary) << contents;
    }

    // The counters as the file holds them now, read as a new launch would.
    Counters InFile() const
    {
        platform::Settings file(File());
        Counters out;
        for (const char* key : {"CurenetLevel", "Level", "LevelFake", "TotalScore"})
            if (file.HasKey(key))
                out[key] = file.GetInt(key);
        return out;
    }

    static std::string LabelText(SimSession& session, const std::string& name)
    {
        platform::SceneObject* o = session.GetRuntime().GetWorld().FindByName(name);
        auto* label = o ? o->GetComponent<platform::TextLabel>() : nullptr;
        return label ? label->Text() : "(no " + name + ")";
    }
};

TEST_P(StoredCountersTest, TheFirstSceneAndAWonLevelKeepTheCountersInRange)
{
    const CounterCase& c = GetParam();
    Store(c.stored);
    SimConfig config = Config(0, 7);
    config.autoplay = true;
    platform::LogCapture log;
    SimSession session(config);
    std::vector<std::string> problems;
    ASSERT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
    session.GetRuntime().Tick(1.0f / 60.0f); // the first frame: the inventory reads the counters

    EXPECT_EQ(LabelText(session, "Level Label"), std::string("LEVEL ") + c.levelLabel);
    EXPECT_EQ(LabelText(session, "Total Label"), c.totalLabel);
    auto* inventory =
        session.GetRuntime().GetWorld().FindObjectOfType<Tandrel::Fusebolt::DynomiteColectorController>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->DynomiteAmount(), c.starterGift ? 5 : 0) << "the starter gift";
    EXPECT_EQ(InFile(), c.afterStart);
    std::vector<std::string> repairs;
    for (const std::string& line : log.Messages(platform::LogLevel::Error))
        if (line.find("CurenetLevel") != std::string::npos || line.find("TotalScore") != std::string::npos)
            repairs.push_back(line);
    EXPECT_EQ(repairs.size(), c.repaired ? 1u : 0u) << ::testing::PrintToString(repairs);
    for (const std::string& line : repairs)
        EXPECT_NE(line.find(File().string()), std::string::npos) << "names the file: " << line;

    session.Run();
    ASSERT_EQ(session.Results().size(), 1u);
    const auto& won = session.Results()[0];
    ASSERT_EQ(won.outcome, "win");
    Counters expected = c.afterStart;
    expected["CurenetLevel"] = c.levelAfterWin;
    const long long total = c.totalBeforeWin + won.dynamite;
    expected["TotalScore"] = static_cast<int>(total > kMax ? kMax : total);
    EXPECT_EQ(InFile(), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, StoredCountersTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });
} // namespace
