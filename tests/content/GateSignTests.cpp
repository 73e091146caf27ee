// Gates tell the player what they do: the sign shows the operation and the operand drawn at the first frame,
// for every gate template of the game and whatever order the gate's first frames run in.
#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"
#include "game/dynamite/GateOperation.h"
#include "game/dynamite/GateSign.h"
#include "game/player/DoorSign.h"
#include "game/player/PlayerInput.h"

#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using fusebolt_test::Harness;
using fusebolt_test::kContent;
using Tandrel::Fusebolt::GateSign;
using Tandrel::Quenby::OperationType;

// Checks a gate's sign at three levels: the text made from an operation and operand, the label on
// instances of the real gate templates, and small hand-written scenes that fix the component order
// or leave the partners out. Expected texts come from the tables or from the gate's own fields
// after a frame has run, because the operand is drawn only then. The last test does the same for
// doors, deriving the text from the player's throw cost in each level.
struct SignCase
{
    OperationType operation;
    int operand;
    const char* text;
};
// The operation's character is put in front of the operand as it stands, which is why subtracting
// -5 reads "--5" and adding 0 still reads "+0". Adjacent string literals join, so the division
// case is one two-character text.
const SignCase kSignCases[] = {
    {OperationType::plus, 10, "+10"},
    {OperationType::munis, 5, "-5"},
    {OperationType::devide, 2,
     "\u00F7"
     "2"},
    {OperationType::multiplay, 2, "x2"},
    {OperationType::plus, 0, "+0"},
    {OperationType::munis, -5, "--5"},
};

TEST(GateSignText, WritesTheOperationBeforeTheOperand)
{
    for (const SignCase& c : kSignCases)
        EXPECT_EQ(GateSign::SignText(c.operation, c.operand), c.text) << c.text;
}

class GateSignTest : public ::testing::Test
{
protected:
    void SetUp() override { Tandrel::RegisterGameTypes(); }

    platform::SceneObject& Place(const std::string& templateName)
    {
        std::vector<std::string> problems;
        platform::SceneObject* original = game.content.Template(templateName, problems);
        EXPECT_NE(original, nullptr) << templateName;
        // The template serves as the original and the instance in the harness's world is returned,
        // so each call adds another gate to the same world.
        return game.World().Instantiate(*original);
    }
    static std::string Sign(platform::SceneObject& gate)
    {
        auto* label = gate.GetComponentInChildren<platform::TextLabel>(true);
        return label ? label->Text() : "<no label>";
    }

    Harness game{kContent};
};

TEST_F(GateSignTest, EveryGateTemplateShowsItsDrawnOperand)
{
    // Each set holds every sign a template may draw, since the operand is random: a GatePlus
    // passes with +5, +10 or +15.
    struct TemplateCase
    {
        const char* name;
        std::set<std::string> signs;
    };
    const TemplateCase cases[] = {
        {"GatePlus", {"+5", "+10", "+15"}},
        {"GatePlusBig", {"+10", "+15", "+20", "+25"}},
        {"GateMinus", {"-5", "-10", "-15"}},
        {"GateMultiply", {"x2"}},
        {"GateMultiply3", {"x3"}},
        {"GateDivide",
         {"\u00F7"
          "2"}},
        {"GateDivide3",
         {"\u00F7"
          "3"}},
    };
    for (const TemplateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        platform::SceneObject& gate = Place(c.name);
        game.Tick();
        auto* operation = gate.GetComponent<Tandrel::Quenby::GateOperation>();
        ASSERT_NE(operation, nullptr);
        std::string sign = Sign(gate);
        // Two separate checks. The sign must match the gate's own operation and amount, and that
        // amount must be one the template may draw: "+20" on a GatePlus could pass the first but
        // fails the second.
        EXPECT_EQ(sign, GateSign::SignText(operation->typeOperation, operation->amount));
        EXPECT_TRUE(c.signs.count(sign)) << sign;
    }
}

TEST_F(GateSignTest, ShowsTheOperandWhenTheSignsFirstFrameRunsBeforeTheGates)
{
    std::vector<std::string> problems;
    // GateSign is listed ahead of GateOperation to get the awkward order. Both bounds of the
    // amount are 3, so the draw has a single outcome and the text can be compared exactly.
    platform::Json doc = platform::ParseJsonText(R"({"objects": [
        {"id": "gate", "components": [
            {"type": "GateSign", "signText": "#label/TextLabel"},
            {"type": "GateOperation", "typeOperation": "devide", "amountDown": 3, "amountTop": 3}]},
        {"id": "label", "parent": "gate", "components": [{"type": "TextLabel", "worldSpace": true}]}
    ]})",
                                                 "order.json", problems);
    ASSERT_TRUE(problems.empty());
    platform::LoadResult loaded = platform::ReadObjects(game.World(), doc, "order.json",
                                                        platform::BuildAs::Scene, game.content.Sources());
    ASSERT_TRUE(loaded.Ok()) << ::testing::PrintToString(loaded.problems);
    // The built roots are handed over before the first tick; the components' first frame follows
    // from there.
    game.World().FinishBuild(loaded.roots);
    game.Tick();
    EXPECT_EQ(Sign(*loaded.roots[0]), "\u00F7"
                                      "3");
    // Its work is done: it no longer runs every frame.
    EXPECT_FALSE(loaded.roots[0]->GetComponent<GateSign>()->Enabled());
}

TEST_F(GateSignTest, WithoutALabelOrAGateItDoesNothing)
{
    std::vector<std::string> problems;
    // The sign has neither a signText reference nor a GateOperation beside it. It must get through
    // its frames and still end up disabled.
    platform::Json doc = platform::ParseJsonText(
        R"({"objects": [{"id": "lonely", "components": [{"type": "GateSign"}]}]})", "lonely.json", problems);
    platform::LoadResult loaded = platform::ReadObjects(game.World(), doc, "lonely.json",
                                                        platform::BuildAs::Scene, game.content.Sources());
    ASSERT_TRUE(loaded.Ok());
    game.World().FinishBuild(loaded.roots);
    game.Tick(2);
    EXPECT_FALSE(loaded.roots[0]->GetComponent<GateSign>()->Enabled());
}
// Doors ask for more as the levels go on; the sign on every door says what its level's throw takes.
TEST_F(GateSignTest, EveryDoorShowsWhatItsLevelsThrowNeeds)
{
    for (int level = 0; level < 4; ++level)
    {
        ASSERT_TRUE(game.Load(level));
        game.Tick(2);
        auto* input = game.World().FindWithTag("Player")->GetComponent<Tandrel::Runner::PlayerInput>();
        // The door asks for one more than the field holds: a value of 9 would read "10+ TNT".
        std::string expected = std::to_string(input->tntAmountToDestroy + 1) + "+ TNT";
        int doors = 0;
        for (platform::SceneObject* o : fusebolt_test::AllObjects(game.World()))
        {
            // Doors beyond the drawn length are switched off with their places and never show.
            if (!o->ActiveInHierarchy() || !o->GetComponent<Tandrel::Fusebolt::Player::DoorSign>())
                continue;
            ++doors;
            EXPECT_EQ(o->GetComponent<platform::TextLabel>()->Text(), expected) << "level " << level;
        }
        // Without this count, a level whose doors were all switched off would pass with nothing
        // compared.
        EXPECT_GT(doors, 0) << "level " << level;
    }
}
} // namespace
