// Controller and clip files: broken ones are reported once with the file and the JSON path, and leave their
// controllers doing nothing; controllers are stored in scene files by their asset name.
#include "tests/animation/AnimationTestScene.h"

#include "platform/animation/AnimatorController.h"

#include "platform/log/Log.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using fusebolt_test::AnimationScene;
using ::testing::HasSubstr;

namespace
{
struct BrokenAsset
{
    const char* controller;
    std::vector<const char*> problems; // each found in one of the error lines
};

// Substring search over all lines, so the expected texts can come in any order and leave out the
// tail of a line, such as the column of a JSON error. An empty list gives false.
bool AnyContains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(AnimationAssetTest, BrokenFilesAreReportedWithFileAndPathAndTheirControllersDoNothing)
{
    // A clip problem can surface twice: once under the clip's own file and once in the controller
    // that names the clip. BrokenClipKey and MissingClip ask for both lines. The last case would
    // step out of the controllers folder to a clip file, and has to be refused for its characters,
    // not for what the file holds.
    const BrokenAsset cases[] = {
        {"BrokenJson", {"animation/controllers/BrokenJson.json: malformed JSON at line 1, column"}},
        {"BrokenParameter",
         {"animation/controllers/BrokenParameter.json: parameters[0].type: unknown parameter type "
          "\"integer\""}},
        {"BrokenCondition",
         {"animation/controllers/BrokenCondition.json: layers[0].transitions[0].conditions[0]: \"Start\" is "
          "a "
          "bool: test it with \"is\""}},
        {"BrokenTransition",
         {"animation/controllers/BrokenTransition.json: layers[0].transitions[0].to: no state of this layer "
          "is "
          "called \"Sprint\""}},
        {"BrokenClipKey",
         {"animation/clips/BrokenKey.json: tracks[0].curve.keys[1]: expected [time, value] or [time, value, "
          "inTangent, outTangent], found 3 numbers",
          "animation/controllers/BrokenClipKey.json: layers[0].states[1].clip: clip \"BrokenKey\" did not "
          "load"}},
        {"BrokenClipEvent",
         {"animation/clips/BrokenEventTime.json: events[1].time: time 1.5 lies outside the clip (0 to 1)"}},
        {"BrokenClipProperty",
         {"animation/clips/BrokenProperty.json: tracks[0].property: unknown property \"localPosition.w\""}},
        {"MissingClip",
         {"animation/clips/NoSuchClip.json: cannot be opened",
          "animation/controllers/MissingClip.json: layers[0].states[0].clip: clip \"NoSuchClip\" did not "
          "load"}},
        {"NoSuchController", {"animation/controllers/NoSuchController.json: cannot be opened"}},
        {"../clips/Idle", {"controller name \"../clips/Idle\" may hold only letters, digits, _ and -"}},
    };
    for (const auto& c : cases)
    {
        // A new scene for each case, because Problems() is compared with this case's errors alone
        // and would otherwise still hold those of the cases before.
        AnimationScene scene;
        SceneObject& o = scene.Object("Rig");
        SceneObject& body = scene.Object("Body", &o);
        LogCapture log;
        AnimationController& controller = scene.Animate(o, c.controller);
        // Calls on a controller whose asset did not load must be harmless; the checks below expect
        // neither the parameter nor the state to have taken hold.
        controller.SetBool("Start", true);
        controller.Play("Idle");
        scene.Tick(5);
        auto errors = log.Messages(LogLevel::Error);
        for (const char* p : c.problems)
            EXPECT_TRUE(AnyContains(errors, p))
                << c.controller << ": no line has\n  " << p << "\nin\n  " << ::testing::PrintToString(errors);
        // Compares whole vectors, so the system's list and the log must agree in text, order and
        // number.
        EXPECT_EQ(scene.system.Problems(), errors) << c.controller;
        EXPECT_EQ(controller.LayerCount(), 0) << c.controller;
        EXPECT_FALSE(controller.GetBool("Start")) << c.controller;
        EXPECT_EQ(controller.GetCurrentStateInfo().name, "") << c.controller;
        EXPECT_EQ(controller.ControllerAsset(), nullptr) << c.controller;
        // The child is still at rest, so no half-read asset has moved it.
        EXPECT_EQ(body.GetTransform().LocalPosition(), Vector3::Zero()) << c.controller;

        // Reported once: later frames and further controllers of the same asset add nothing.
        scene.Animate(scene.Object("Other"), c.controller);
        scene.Tick(5);
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), errors.size()) << c.controller;
    }
}

TEST(AnimationAssetTest, EveryProblemOfAFileIsReportedNotJustTheFirst)
{
    AnimationScene scene;
    LogCapture log;
    // Asking the system by name loads the asset at once, with no object or tick. The broken clip
    // makes the whole controller null, although its other parts may be good.
    EXPECT_EQ(scene.system.Controller("BrokenClipKey"), nullptr);
    // The clip's line, then the controller's own.
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 2u)
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
    EXPECT_NE(scene.system.Clip("Idle"), nullptr) << "a good clip beside a broken one still loads";
}

TEST(AnimationAssetTest, GoodAssetsLoadWithoutProblems)
{
    AnimationScene scene;
    for (const char* name : {"Mover", "Beats", "Runner", "Fade", "Layered", "Walker", "Blinker"})
        EXPECT_NE(scene.system.Controller(name), nullptr) << name;
    // Checked after the loop because the list gathers the problems of every load in this scene.
    EXPECT_TRUE(scene.system.Problems().empty()) << ::testing::PrintToString(scene.system.Problems());
    auto runner = scene.system.Controller("Runner");
    // Stops the test before Layers()[0] is read if there is no layer.
    ASSERT_EQ(runner->Layers().size(), 1u);
    EXPECT_EQ(runner->Layers()[0].states.size(), 4u);
    // Any State transitions are kept apart from those that start at a named state.
    EXPECT_EQ(runner->Layers()[0].anyStateTransitions.size(), 1u);
    // Body is listed once although two channels drive it: paths are distinct objects to find,
    // channels are the single values animated on them.
    EXPECT_EQ(runner->TargetPaths(), (std::vector<std::string>{"Body"}));
    EXPECT_EQ(runner->Channels().size(), 2u) << "Body x and Body rotation y";
}

TEST(AnimationAssetTest, ControllersAreStoredInSceneFilesByAssetName)
{
    AnimationScene scene;
    ContentLibrary content(scene.World(), FUSEBOLT_TEST_DATA_DIR);
    std::vector<std::string> problems;
    Json document = ParseJsonText(R"({"objects": [
        {"id": "w", "name": "Walker",
         "components": [{"type": "AnimationController", "controller": "Walker", "applyRootMotion": true,
                         "enabled": false}]}]})",
                                  "level.json", problems);
    // Reading builds the objects and FinishBuild then completes them; both come before the first
    // tick, as the scene is used only after that.
    LoadResult loaded = ReadObjects(scene.World(), document, "level.json", BuildAs::Scene, content.Sources());
    ASSERT_TRUE(loaded.Ok()) << ::testing::PrintToString(loaded.problems);
    scene.World().FinishBuild(loaded.roots);
    SceneObject& walker = *loaded.roots[0];
    auto* c = walker.GetComponent<AnimationController>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ControllerName(), "Walker");
    EXPECT_TRUE(c->ApplyRootMotion());
    // Half a second passes with the component disabled, so nothing may move yet.
    scene.Tick(4, 0.125f);
    EXPECT_FLOAT_EQ(walker.GetTransform().Position().z, 0.0f) << "stored disabled: waits";
    c->SetEnabled(true);
    scene.Tick(4, 0.125f);
    // Walk moves 2 units a second, so the 4 * 0.125 = 0.5 s since enabling give 1 unit along z.
    EXPECT_NEAR(walker.GetTransform().Position().z, 1.0f, 1e-5f)
        << "enabled: walks from the start of its clip";

    SceneObject& copy = scene.World().Instantiate(walker);
    EXPECT_EQ(copy.GetComponent<AnimationController>()->ControllerName(), "Walker");
    // The count is the original and its copy, taken without a tick after Instantiate, so the copy
    // registers as it is made.
    EXPECT_EQ(scene.system.ControllerCount(), 2) << "a copy joins the animation step";
}

// A controller built from a scene file reads its asset as the scene is built, not in the first frame that
// plays it: a scene's first frame must not stall on parsing. A broken asset says so then, once.
TEST(AnimationAssetTest, AControllerOfASceneReadsItsAssetWhileTheSceneIsBuilt)
{
    AnimationScene scene;
    ContentLibrary content(scene.World(), FUSEBOLT_TEST_DATA_DIR);
    std::vector<std::string> problems;
    Json document = ParseJsonText(R"({"objects": [
        {"id": "b", "name": "Broken", "components": [{"type": "AnimationController", "controller": "BrokenJson"}]},
        {"id": "w", "name": "Walker", "components": [{"type": "AnimationController", "controller": "Walker"}]}]})",
                                  "level.json", problems);
    // Starts before ReadObjects, so an error raised while the scene is built counts towards the
    // single one allowed at the end.
    LogCapture log;
    LoadResult loaded = ReadObjects(scene.World(), document, "level.json", BuildAs::Scene, content.Sources());
    // A broken controller asset is not a fault of the scene file: the scene still loads and the
    // problem is listed by the animation system.
    ASSERT_TRUE(loaded.Ok()) << ::testing::PrintToString(loaded.problems);
    scene.World().FinishBuild(loaded.roots);
    // No tick has run yet, so a problem seen here can come only from building the scene.
    ASSERT_EQ(scene.system.Problems().size(), 1u) << ::testing::PrintToString(scene.system.Problems());
    EXPECT_THAT(scene.system.Problems()[0], HasSubstr("BrokenJson.json"));
    scene.Tick(3);
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u) << "not again at first use";
    // roots follow the order of the document, so index 1 is Walker; its asset loads despite the
    // broken one before it.
    EXPECT_NE(loaded.roots[1]->GetComponent<AnimationController>()->ControllerAsset(), nullptr);
}

// A name of any length costs a problem line a few dozen characters.
TEST(AnimationAssetTest, ProblemLinesQuoteOnlyTheStartOfHugeNames)
{
    const std::string huge(1 << 20, 'n');
    // The expected quote: the first 40 characters, three dots inside the quotes, then the full
    // length, 1 << 20 = 1048576 bytes.
    const std::string cut = "\"" + huge.substr(0, 40) + "...\" (1048576 bytes)";
    struct Case
    {
        // Strings and not const char pointers, because the texts are put together at run time
        // around the huge name.
        std::string name, text, problem;
    };
    const Case cases[] = {
        {"unknown state",
         R"({"layers": [{"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": ")" + huge +
             R"("}]}]})",
         "c.json: layers[0].transitions[0].to: no state of this layer is called " + cut},
        {"unknown parameter type",
         R"({"parameters": [{"name": "Start", "type": ")" + huge +
             R"("}], "layers": [{"states": [{"name": "Idle"}]}]})",
         "c.json: parameters[0].type: unknown parameter type " + cut + " (\"bool\" or \"float\")"},
    };
    for (const Case& c : cases)
    {
        // The context collects the problems of one read and puts its file name in front of each,
        // so every case needs its own.
        ReadContext ctx("c.json");
        std::vector<std::string> problems;
        const Json document = ParseJsonText(c.text, "c.json", problems);
        // The text must be valid JSON, so that whatever is reported next comes from reading the
        // controller.
        ASSERT_TRUE(problems.empty()) << c.name;
        // The states name no clips, so a clip lookup that always returns null adds no problem of
        // its own.
        EXPECT_EQ(AnimatorController::Read(document, "c", ctx, [](const std::string&) { return nullptr; }),
                  nullptr)
            << c.name;
        // Demands exactly one problem, equal in full, which also bounds the length of the line.
        EXPECT_THAT(ctx.Problems(), ::testing::ElementsAre(c.problem)) << c.name;
    }
}
} // namespace
