// The game's own components read their numbers through the engine's field readers: a number beyond a
// float's range anywhere on the player, and a track width no level can use, refuse the scene at load with
// the file and the JSON path, instead of a run that can never end.
#include "game/GameTypes.h"
#include "game/player/PlayerInput.h"

#include "platform/loop/Engine.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// A player as the levels have it, numbers only; a case replaces one of the values.
std::string PlayerScene(const std::map<std::string, std::string>& replaced)
{
    // Values are JSON text spliced in unquoted, so a case can supply a number, an array or a whole
    // object. Each default is one the reader accepts, which leaves the replaced value as the only
    // cause of a problem.
    std::map<std::string, std::string> v = {
        {"position", "[0, 0, 0]"},
        {"center", "[0, 1.0, 0]"},
        {"size", "[0.8, 2.0, 0.8]"},
        {"moveSpeed", "8.0"},
        {"levelWidth", "5.0"},
        {"characterWidth", "1.0"},
        {"speedDropOnEdges", "[[0, 1], [0.7, 0.15]]"},
        {"tntAmountToDestroy", "5"},
    };
    // A key has to be one of the names above: any other would be added to the map but never
    // written into the scene.
    for (const auto& [key, value] : replaced)
        v[key] = value;
    // The order here fixes the paths the cases expect: the volume is components[0], PlayerInput is
    // components[1], and position belongs to the object itself.
    return R"({"objects": [{"id": "player", "tag": "Player", "position": )" + v["position"] +
           R"(, "components": [{"type": "BoxVolume", "isTrigger": true, "center": )" + v["center"] +
           R"(, "size": )" + v["size"] + R"(}, {"type": "PlayerInput", "moveSpeed": )" + v["moveSpeed"] +
           R"(, "levelWidth": )" + v["levelWidth"] + R"(, "characterWidth": )" + v["characterWidth"] +
           R"(, "speedDropOnEdges": )" + v["speedDropOnEdges"] + R"(, "tntAmountToDestroy": )" +
           v["tntAmountToDestroy"] + "}]}]}";
}

class FieldNumberTest : public ::testing::Test
{
protected:
    void SetUp() override { Tandrel::RegisterGameTypes(); }

    // Parses the text, then builds its objects in the fixture's world. Both steps get the same
    // path as a label, so their problems name the same file.
    platform::LoadResult Read(const std::string& text)
    {
        std::vector<std::string> problems;
        platform::Json document = platform::ParseJsonText(text, "scenes/Level.json", problems);
        // Text that does not parse returns its problems with no roots, and the world is not
        // touched.
        if (!problems.empty())
            return {{}, problems};
        return platform::ReadObjects(engine.GetWorld(), document, "scenes/Level.json",
                                     platform::BuildAs::Scene, content.Sources());
    }

    // Declared before the library, which is constructed from this engine's world and is destroyed
    // before it.
    platform::Engine engine;
    platform::ContentLibrary content{engine.GetWorld(), FUSEBOLT_CONTENT_DIR};
};

struct BadNumber
{
    const char* field;
    const char* value;
    std::string problem; // the one problem line, after "scenes/Level.json: objects[0]."
};

TEST_F(FieldNumberTest, ANumberThePlayerCannotUseRefusesTheSceneWithItsPath)
{
    // 1e39 is valid JSON and fits a double, so it passes the parser and is refused only when the
    // field is read as a float.
    const std::string beyond = " does not fit a 32-bit float (-3.4e+38 to 3.4e+38)";
    const std::string widths = "expected a number from 0 to 1000, found ";
    // The width cases separate two checks: 1e39 fails the float range first, while 1e30 and 3.4e38
    // fit a float but exceed 1000, and -5 is below 0. The last case is the largest signed 64-bit
    // integer.
    const BadNumber cases[] = {
        {"position", "[1e39, 0, 0]", "position[0]: the number 1e+39" + beyond},
        {"center", "[0, -1e39, 0]", "components[0].center[1]: the number -1e+39" + beyond},
        {"size", "[0.8, 2.0, 1e39]", "components[0].size[2]: the number 1e+39" + beyond},
        {"moveSpeed", "1e39", "components[1].moveSpeed: the number 1e+39" + beyond},
        {"moveSpeed", "-1e39", "components[1].moveSpeed: the number -1e+39" + beyond},
        {"speedDropOnEdges", "[[0, 1], [1e39, 0.15]]",
         "components[1].speedDropOnEdges[1][0]: the number 1e+39" + beyond},
        {"speedDropOnEdges", "{\"keys\": [[0, 1, -1e39, 0]]}",
         "components[1].speedDropOnEdges.keys[0][2]: the number -1e+39" + beyond},
        {"levelWidth", "1e39", "components[1].levelWidth: the number 1e+39" + beyond},
        {"levelWidth", "1e30", "components[1].levelWidth: " + widths + "1e+30"},
        {"levelWidth", "3.4e38", "components[1].levelWidth: " + widths + "3.4e+38"},
        {"levelWidth", "-5", "components[1].levelWidth: " + widths + "-5"},
        {"characterWidth", "1e30", "components[1].characterWidth: " + widths + "1e+30"},
        {"tntAmountToDestroy", "9223372036854775807",
         "components[1].tntAmountToDestroy: integer out of the 32-bit range"},
    };
    for (const BadNumber& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // All the cases share one world, so each compares against the count just before its own
        // read.
        const size_t before = engine.GetWorld().RootObjects().size();
        platform::LoadResult r = Read(PlayerScene({{c.field, c.value}}));
        // Exactly one problem is required, which also makes the index below valid.
        ASSERT_EQ(r.problems.size(), 1u) << ::testing::PrintToString(r.problems);
        EXPECT_EQ(r.problems[0], "scenes/Level.json: objects[0]." + c.problem);
        EXPECT_EQ(engine.GetWorld().RootObjects().size(), before) << "a refused scene leaves nothing behind";
    }
}

// Both limits are inclusive, and a character as wide as its track is accepted.
TEST_F(FieldNumberTest, TheWidestAndNarrowestTracksStillLoad)
{
    for (const char* width : {"0", "1000", "5.0"})
    {
        platform::LoadResult r = Read(PlayerScene({{"levelWidth", width}, {"characterWidth", width}}));
        ASSERT_TRUE(r.Ok()) << width << ": " << ::testing::PrintToString(r.problems);
        auto* input = r.roots[0]->GetComponent<Tandrel::Runner::PlayerInput>();
        ASSERT_NE(input, nullptr);
        // Exact comparison works because 0, 1000 and 5 are all exactly representable as floats.
        EXPECT_EQ(input->levelWidth, std::stof(width));
        EXPECT_EQ(input->characterWidth, std::stof(width));
    }
}
} // namespace
