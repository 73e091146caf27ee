// Animation curves: Hermite values between keys, clamping outside them, the stored forms and their faults.
#include "platform/animation/AnimationCurve.h"
#include "platform/loop/Engine.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;
using ::testing::HasSubstr;

namespace
{
// One reading of one curve. The name goes into the failure message, since many rows share the same
// time or value.
struct EvalCase
{
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutsideTheKeys)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Keys are time, value, in tangent, out tangent. Both values are 0, so just the slopes 2 and
    // -2 count. At s = 0.5 their weights are 0.125 and -0.125, giving 0.25 + 0.25 = 0.5. At s =
    // 0.25 the weights are 0.140625 and -0.046875, giving 0.28125 + 0.09375 = 0.375.
    const AnimationCurve bump({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, -2.0f, 0.0f}});
    // Linear and EaseInOut take start time, start value, end time, end value. Linear(0, 0, 2, 4)
    // therefore climbs 2 a second and reads 1 at 0.5, and Linear(1, 3, 2, 5) holds 3 before time 1
    // and 5 after time 2.
    const EvalCase cases[] = {
        // Flat tangents: the smoothstep polynomial 3s^2 - 2s^3.
        {"ease at a quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease at the middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease at three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"line inside", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"line near its end", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3.0f},
        // Equal values, tangents up then down: only the tangent terms lift the curve.
        {"tangents at the middle", bump, 0.5f, 0.5f},
        {"tangents at a quarter", bump, 0.25f, 0.375f},
        // Tangents are slopes per second, so a two-second segment lifts twice as far.
        {"tangent scaled by segment length", AnimationCurve({{0, 0, 0, 1}, {2, 0, 0, 0}}), 1.0f, 0.25f},
        {"before the first key", AnimationCurve::Linear(1, 3, 2, 5), -10.0f, 3.0f},
        {"after the last key", AnimationCurve::Linear(1, 3, 2, 5), 10.0f, 5.0f},
        {"exactly on the last key", AnimationCurve::Linear(1, 3, 2, 5), 2.0f, 5.0f},
        {"NaN reads the first key", AnimationCurve::Linear(1, 3, 2, 5), nan, 3.0f},
        {"one key is a constant", AnimationCurve({{4, 7, 1, 1}}), -3.0f, 7.0f},
        {"one key after it", AnimationCurve({{4, 7, 1, 1}}), 9.0f, 7.0f},
        {"no key reads zero", AnimationCurve(), 0.5f, 0.0f},
        {"constant helper", AnimationCurve::Constant(0, 1, 2.5f), 0.3f, 2.5f},
        {"keys given out of order", AnimationCurve({{2, 4, 2, 2}, {0, 0, 2, 2}}), 1.0f, 2.0f},
        {"an infinite tangent holds the earlier key",
         AnimationCurve({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}}), 0.9f, 1.0f},
    };
    // Compared with a small tolerance, since the cubic terms round in float even where the decimal
    // result looks exact.
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, SteppedValueIsTheLastKeyReached)
{
    // Keys given with just time and value, which is enough for stepping. The value changes on the
    // key itself: 0.49 still reads 1 and 0.5 already reads 0. Times before the first key read that
    // key, and a curve with no keys reads 0.
    AnimationCurve onOff({{0.0f, 1.0f}, {0.5f, 0.0f}});
    EXPECT_EQ(onOff.EvaluateStep(-1.0f), 1.0f);
    EXPECT_EQ(onOff.EvaluateStep(0.49f), 1.0f);
    EXPECT_EQ(onOff.EvaluateStep(0.5f), 0.0f);
    EXPECT_EQ(onOff.EvaluateStep(3.0f), 0.0f);
    EXPECT_EQ(AnimationCurve().EvaluateStep(1.0f), 0.0f);
}

// Reads a curve that must be good. The checks are EXPECTs because gtest's ASSERT macros cannot be
// used in a function that returns a value, so after a failed read the caller still gets a curve
// and goes on with its own checks.
AnimationCurve ReadOk(const char* text)
{
    std::vector<std::string> problems;
    Json j = ParseJsonText(text, "curve.json", problems);
    EXPECT_TRUE(problems.empty());
    ReadContext ctx("curve.json");
    AnimationCurve curve;
    EXPECT_TRUE(ReadAnimationCurve(j, curve, ctx)) << text;
    EXPECT_TRUE(ctx.Ok()) << ::testing::PrintToString(ctx.Problems());
    return curve;
}

TEST(AnimationCurveFileTest, ReadsExplicitAndSmoothKeys)
{
    AnimationCurve explicitKeys = ReadOk(R"({"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]})");
    // Zero tangents on both sides are what EaseInOut stores too, so the two curves compare equal
    // key by key and not merely at sampled times.
    EXPECT_EQ(explicitKeys, AnimationCurve::EaseInOut(0, 0, 1, 1));

    // Two keys without tangents make a straight line.
    AnimationCurve line = ReadOk("[[0, 0], [1, 2]]");
    EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-6f);
    // The bare array and the object with "keys" are two spellings of one curve and must give the
    // same tangents.
    EXPECT_EQ(ReadOk(R"({"keys": [[0, 0], [1, 2]]})"), line);

    // A peak is flat; the ends take the slope to their neighbour.
    AnimationCurve peak = ReadOk("[[0, 0], [1, 1], [2, 0]]");
    ASSERT_EQ(peak.KeyCount(), 3u);
    // The slopes are 1 up and -1 down. Each end takes the slope of its single segment, while the
    // middle key, where the direction turns, gets 0 on both sides.
    EXPECT_FLOAT_EQ(peak.Keys()[0].outTangent, 1.0f);
    EXPECT_FLOAT_EQ(peak.Keys()[1].inTangent, 0.0f);
    EXPECT_FLOAT_EQ(peak.Keys()[1].outTangent, 0.0f);
    EXPECT_FLOAT_EQ(peak.Keys()[2].inTangent, -1.0f);
    EXPECT_LE(peak.Evaluate(0.9f), 1.0f) << "no overshoot past the peak";

    // A slow rise into a steep one: the middle tangent is limited, so the slow part never overshoots.
    AnimationCurve rise = ReadOk("[[0, 0], [1, 0.1], [2, 10]]");
    // The neighbouring slopes are 0.1 and 9.9. A plain average would be 5 and would make the slow
    // segment dip and swing; the limit is three times the gentler slope, 3 * 0.1 = 0.3.
    EXPECT_FLOAT_EQ(rise.Keys()[1].inTangent, 0.3f);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
        EXPECT_LE(rise.Evaluate(t), 0.1f + 1e-6f) << t;

    // Both forms mix; explicit tangents are kept; keys are sorted by time.
    AnimationCurve mixed = ReadOk("[[1, 1, 5, 5], [0, 0]]");
    // The key at time 1 is written first, so index 0 reading time 0 shows the sorting, and index 1
    // keeping 5 shows that tangents travel with their key.
    EXPECT_FLOAT_EQ(mixed.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(mixed.Keys()[1].inTangent, 5.0f);

    // An empty list is a valid curve with no keys. Leaving "keys" out is a problem instead, as the
    // malformed cases show.
    EXPECT_TRUE(ReadOk(R"({"keys": []})").Empty());
}

TEST(AnimationCurveFileTest, WriteThenReadGivesTheSameCurve)
{
    // The first key has different in and out tangents, 0 and -0.5, so a writer that stored one
    // slope for both sides, or left tangents to be worked out again, would not give the same curve
    // back.
    AnimationCurve curve({{0, 1, 0, -0.5f}, {0.25f, 0.3f, 2, 2}, {1, 2, 0, 0}});
    Json written = WriteAnimationCurve(curve);
    ReadContext ctx("curve.json");
    AnimationCurve back;
    ASSERT_TRUE(ReadAnimationCurve(written, back, ctx));
    EXPECT_EQ(back, curve);
}

// A text that is valid JSON but not a valid curve, with part of the first problem it must cause.
struct BadCurve
{
    const char* text;
    const char* problem;
};

TEST(AnimationCurveFileTest, MalformedCurvesAreReportedWithTheirPathAndLeaveTheCurveAlone)
{
    // The two spellings give different paths: a bad key in an object is edge.keys[1], in a bare
    // array edge[1]. Indexes count from 0, so both mean the second key.
    const BadCurve cases[] = {
        {"true", "curve.json: edge: expected a curve: {\"keys\""},
        {R"({"keys": 3})", "curve.json: edge.keys: expected an array of keys"},
        {R"({"points": [[0, 1]]})", "curve.json: edge.points: unknown key"},
        {R"({})",
         "curve.json: edge: expected a curve: {\"keys\": [[time, value, inTangent, outTangent], ...]} or "
         "[[time, value], ...], \"keys\" is missing"},
        {R"({"keys": [[0, 0], [0.5, 1, 2]]})", "curve.json: edge.keys[1]: expected [time, value] or [time, "
                                               "value, inTangent, outTangent], found 3 numbers"},
        {R"({"keys": [[0, "a"]]})",
         "curve.json: edge.keys[0]: expected [time, value] or [time, value, inTangent, "
         "outTangent], element 1 is a string"},
        {"[[0, 0], 5]",
         "curve.json: edge[1]: expected [time, value] or [time, value, inTangent, outTangent], "
         "found an integer"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> parse;
        Json j = ParseJsonText(c.text, "curve.json", parse);
        // The text itself must parse, so that the failure below comes from the curve reader and
        // not from the JSON parser.
        ASSERT_TRUE(parse.empty()) << c.text;
        ReadContext ctx("curve.json");
        // Stands in for the field name that an outer reader would have pushed. It is where the
        // "edge" in each expected path comes from.
        ctx.Push("edge");
        // Starts with a recognisable value of 9, so a read that fails after taking in some keys is
        // caught if it has already changed the caller's curve.
        AnimationCurve curve = AnimationCurve::Constant(0, 1, 9);
        EXPECT_FALSE(ReadAnimationCurve(j, curve, ctx)) << c.text;
        ASSERT_FALSE(ctx.Problems().empty()) << c.text;
        EXPECT_THAT(ctx.Problems()[0], HasSubstr(c.problem)) << c.text;
        EXPECT_EQ(curve, AnimationCurve::Constant(0, 1, 9)) << c.text;
    }
}

// A component with curve fields, as the game's configured fields are.
class EdgeDamping : public Component
{
public:
    AnimationCurve speedDropOnEdges;
    // Has a default that is not empty, so a loader that cleared absent fields would be noticed: an
    // empty curve reads 0, this one reads 1.
    AnimationCurve bounce = AnimationCurve::Constant(0, 1, 1);

    // The strings are the keys that scene files use for these fields, so renaming one changes the
    // stored format.
    template <class B> static void Reflect(B& t)
    {
        t.Field("speedDropOnEdges", &EdgeDamping::speedDropOnEdges).Field("bounce", &EdgeDamping::bounce);
    }
};

TEST(AnimationCurveFileTest, CurveFieldsLoadFromSceneFilesAndCopyWithTheirObject)
{
    // Needed before any object is read, because the scene text refers to the component by this
    // name.
    TypeRegistry::Global().Register<EdgeDamping>("EdgeDamping");
    Engine engine;
    ContentLibrary content(engine.GetWorld(), FUSEBOLT_TEST_DATA_DIR);
    std::vector<std::string> problems;
    Json good = ParseJsonText(R"({"objects": [{"id": "p", "components": [
        {"type": "EdgeDamping", "speedDropOnEdges": [[0, 1], [1, 0]]}]}]})",
                              "level.json", problems);
    LoadResult loaded = ReadObjects(engine.GetWorld(), good, "level.json", BuildAs::Scene, content.Sources());
    ASSERT_TRUE(loaded.Ok()) << ::testing::PrintToString(loaded.problems);
    engine.GetWorld().FinishBuild(loaded.roots);
    auto* damping = loaded.roots[0]->GetComponent<EdgeDamping>();
    // Two keys without tangents make a straight line from 1 down to 0, so at 0.6 the value is 1 -
    // 0.6 = 0.4.
    EXPECT_NEAR(damping->speedDropOnEdges.Evaluate(0.6f), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(damping->bounce.Evaluate(0.5f), 1.0f) << "an absent field keeps its default";

    SceneObject& copy = engine.GetWorld().Instantiate(*loaded.roots[0]);
    // The copy must carry the curve loaded from the file, not the empty one that a new component
    // starts with.
    EXPECT_EQ(copy.GetComponent<EdgeDamping>()->speedDropOnEdges, damping->speedDropOnEdges);

    Json bad = ParseJsonText(R"({"objects": [{"id": "p", "components": [
        {"type": "EdgeDamping", "speedDropOnEdges": {"keys": [[0, 1], [1]]}}]}]})",
                             "level.json", problems);
    // The second key has one number instead of two. Exactly one problem may come out, and its path
    // runs from the document's root through object, component and field down to the key.
    LoadResult broken = ReadObjects(engine.GetWorld(), bad, "level.json", BuildAs::Scene, content.Sources());
    ASSERT_EQ(broken.problems.size(), 1u) << ::testing::PrintToString(broken.problems);
    EXPECT_THAT(
        broken.problems[0],
        HasSubstr("level.json: objects[0].components[0].speedDropOnEdges.keys[1]: expected [time, value]"));
}
} // namespace
