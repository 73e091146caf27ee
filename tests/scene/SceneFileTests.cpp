// Scene, template and resource files: what they build, and one clear problem per fault in them.
#include "platform/loop/Engine.h"
#include "platform/object/Asset.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/Scenes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <stdlib.h>

using namespace platform;
using ::testing::HasSubstr;

namespace
{
// In a file a mood is given by name, such as "Angry". A number is accepted as input too but goes
// through the 32-bit check first, which is what the "enumeration as a number" case leans on.
enum class Mood
{
    Calm = 0,
    Angry = 1
};
} // namespace

// A specialisation has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after. The pairs hold the spellings a file may
// use; "Sad" is not among them and is reported as an unknown value.
template <> struct platform::EnumNames<Mood>
{
    static constexpr bool available = true;
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
};

namespace
{
// A stored struct with both serialisation hooks, like a container that keeps a runtime form.
struct Tally
{
    std::vector<int> stored;
    // Starts at -1 because a sum over an empty list is 0: a value of -1 therefore shows that the
    // after-read hook has not run.
    int runtimeSum = -1;
    int afterReads = 0;

    // Only the list is reflected. The sum and the counter never reach a file and have to be
    // rebuilt from the list after a read.
    template <class B> static void Reflect(B& t) { t.Field("stored", &Tally::stored); }
    void OnAfterDeserialize()
    {
        ++afterReads;
        // The sum starts over from 0 on every call. Adding straight onto the initial -1 would turn
        // [1, 2, 3] into 5 instead of 6, and a second call would count the list twice.
        runtimeSum = 0;
        for (int v : stored)
            runtimeSum += v;
    }
    // Replaces the list by a single element holding the sum, so [2, 2] is written as [4]. Reading
    // [4] gives the sum 4 again, which makes a second write equal to the first. The live object's
    // list changes too, not just the written copy.
    void OnBeforeSerialize() { stored = {runtimeSum}; }
};

// Carries one field for each kind of stored value the tests feed in: numbers, text, vectors,
// colour, enumeration, references, a list of references and a nested struct with hooks. The
// strings in Reflect are the keys the JSON texts below use, so renaming one breaks those texts and
// the expected problem lines.
class Probe : public Component
{
public:
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string text;
    Vector3 offset;
    Vector2Int cell;
    Color tint = Color::White();
    Mood mood = Mood::Calm;
    Ref<SceneObject> target;
    Ref<Probe> partner;
    // A plain "#b" is enough here although the field holds transforms: the reader finds the
    // transform of the object. A field for another component needs the type as well, as in
    // "#b/Probe", or an object that has none of that type is refused.
    std::vector<Ref<Transform>> places;
    Tally tally;
    // Left out of Reflect on purpose of the test: it is a result set by the hook, not something a
    // scene file may give.
    bool afterReadSawPartner = false;

    template <class B> static void Reflect(B& t)
    {
        t.Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("flag", &Probe::flag)
            .Field("text", &Probe::text)
            .Field("offset", &Probe::offset)
            .Field("cell", &Probe::cell)
            .Field("tint", &Probe::tint)
            .Field("mood", &Probe::mood)
            .Field("target", &Probe::target)
            .Field("partner", &Probe::partner)
            .Field("places", &Probe::places)
            .Field("tally", &Probe::tally);
    }
    // Notes whether the partner was already bound when the hook ran. If hooks ran before
    // references were resolved, this would stay false even though the partner is set by the time
    // the test looks.
    void OnAfterDeserialize() override { afterReadSawPartner = static_cast<bool>(partner); }
};

class Catalogue : public Asset
{
public:
    std::vector<Ref<SceneObject>> items;
    template <class B> static void Reflect(B& t) { t.Field("items", &Catalogue::items); }
};

// Tests that only read use this folder directly. A test that changes files works on a copy, since
// the other tests share these.
const std::filesystem::path kContent = std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content";

// Gives each test a fresh engine, world and library, plus a short way to build a scene from text.
// The type registry is the exception: it is global and outlives the fixture.
class SceneFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before every test against the same global registry, so registering a type again
        // under its old name has to be harmless. The names are what "type" in the JSON refers to.
        TypeRegistry::Global().Register<Probe>("Probe");
        TypeRegistry::Global().Register<Catalogue>("Catalogue");
    }

    // Parses the text and builds its objects in the fixture's world. The name "test.json" is not a
    // file on disk; it only serves as the start of the problem lines. On success the roots are
    // still dormant, and a test that needs them awake must call FinishBuild.
    LoadResult Read(const std::string& text)
    {
        std::vector<std::string> problems;
        Json doc = ParseJsonText(text, "test.json", problems);
        // Text that does not parse ends here with the parser's own problem. Building from the
        // failed document could add further lines, while the malformed case expects exactly one.
        if (!problems.empty())
            return LoadResult{{}, problems};
        return ReadObjects(engine.GetWorld(), doc, "test.json", BuildAs::Scene, content.Sources());
    }

    // Must stay declared before the library, which takes the engine's world in its initialiser.
    // Members are destroyed in reverse order, so the library also goes before the world it serves.
    Engine engine;
    ContentLibrary content{engine.GetWorld(), kContent};
};

// The first object refers to "b" and "c", which stand later in the list, so references can only be
// bound once all objects exist.
TEST_F(SceneFileTest, ReadsObjectsComponentsAndReferences)
{
    LoadResult r = Read(R"({"objects": [
        {"id": "a", "name": "Alpha", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "count": 7, "speed": 2, "flag": true, "text": "hi",
                         "offset": [0, 1, 0], "tint": [1, 0, 0], "mood": "Angry",
                         "target": "#b", "partner": "#b/Probe", "places": ["#b", "#c"],
                         "tally": {"stored": [1, 2, 3]}}]},
        {"id": "b", "parent": "a", "active": false, "components": [{"type": "Probe", "enabled": false}]},
        {"id": "c", "parent": "b"}
    ]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.problems);
    // Three objects but one root: "b" hangs under "a", and "c" under "b".
    ASSERT_EQ(r.roots.size(), 1u);
    SceneObject& a = *r.roots[0];
    EXPECT_EQ(a.Name(), "Alpha");
    EXPECT_EQ(a.Tag(), "Player");
    EXPECT_FLOAT_EQ(a.GetTransform().Position().y, 2.0f);
    auto* probe = a.GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.0f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->text, "hi");
    // The file gives three numbers for the colour; the missing alpha becomes 1.
    EXPECT_EQ(probe->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(probe->mood, Mood::Angry);
    ASSERT_TRUE(probe->target);
    // Object "b" has no "name" in the file, so its id serves as its name.
    EXPECT_EQ(probe->target->Name(), "b");
    ASSERT_TRUE(probe->partner);
    EXPECT_FALSE(probe->partner->Enabled());
    ASSERT_EQ(probe->places.size(), 2u);
    EXPECT_EQ(probe->places[1]->Object().Name(), "c");
    EXPECT_EQ(probe->tally.runtimeSum, 6) << "after-read hooks of stored structs run";
    EXPECT_TRUE(probe->afterReadSawPartner) << "after-read hooks run once references are resolved";
    EXPECT_FALSE(a.ActiveInHierarchy()) << "a built scene stays dormant until it is woken";
    // Waking is a separate step after a good read. It wakes "a", while "b" stays inactive because
    // the file says "active": false.
    engine.GetWorld().FinishBuild(r.roots);
    EXPECT_TRUE(a.ActiveInHierarchy());
    EXPECT_FALSE(probe->target->ActiveInHierarchy());
}

// One faulty document and the text its problem line must contain. A new row may hold one fault
// only, since the test insists on exactly one problem.
struct BrokenCase
{
    const char* name;
    const char* text;
    const char* problem; // expected in the single problem reported
};

// Paths count from 0, so objects[1] is the second object. A duplicate id is reported at its second
// use and points back to the first. A missing template is reported under the template's own file
// name, not under test.json. The out-of-range row uses 3000000000, above the 32-bit limit of
// 2147483647.
const BrokenCase kBroken[] = {
    {"malformed", R"({"objects": [ {"id": "a",, } ]})", "test.json: malformed JSON at line 1, column"},
    {"not an object list", R"({"objects": 3})", "test.json: objects: expected an array"},
    {"unknown type", R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
     "test.json: objects[0].components[0]: unknown component type \"Nope\""},
    {"unknown field", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "cuont": 1}]}]})",
     "test.json: objects[0].components[0].cuont: unknown field of Probe"},
    {"wrong value type", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "count": "7"}]}]})",
     "test.json: objects[0].components[0].count: expected an integer, found a string"},
    {"out of range", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "count": 3000000000}]}]})",
     "objects[0].components[0].count: integer out of the 32-bit range"},
    {"bad vector", R"({"objects": [{"id": "a", "position": [1, 2]}]})",
     "test.json: objects[0].position: expected [x, y, z]"},
    {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
     "test.json: objects[1].id: duplicate id \"a\" (first used at objects[0])"},
    {"dangling reference",
     R"({"objects": [{"id": "a", "components": [{"type": "Probe", "target": "#zz"}]}]})",
     "test.json: objects[0].components[0].target: reference \"#zz\": no object has id \"zz\""},
    {"reference of wrong type",
     R"({"objects": [{"id": "a", "components": [{"type": "Probe", "partner": "#b"}]}, {"id": "b"}]})",
     "objects[0].components[0].partner: reference \"#b\": does not point at what this field holds"},
    {"dangling parent", R"({"objects": [{"id": "a", "parent": "q"}]})",
     "test.json: objects[0].parent: no object has id \"q\""},
    {"parent loop", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
     "would make a loop"},
    {"unknown template", R"({"objects": [{"id": "a", "template": "Missing"}]})",
     "templates/Missing.json: cannot be opened"},
    {"unsafe template name", R"({"objects": [{"id": "a", "template": "../../etc/passwd"}]})",
     "may hold only letters, digits"},
    {"unknown enum value", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "mood": "Sad"}]}]})",
     "objects[0].components[0].mood: unknown value \"Sad\""},
};

TEST_F(SceneFileTest, EachFaultIsReportedWithFileAndPathAndNothingIsLeftBehind)
{
    for (const BrokenCase& c : kBroken)
    {
        // Counted anew for each case, so a leftover root is blamed on the document that caused it.
        size_t before = engine.GetWorld().RootObjects().size();
        LoadResult r = Read(c.text);
        // An ASSERT, because the next line indexes the first problem, which an empty list does not
        // have.
        ASSERT_EQ(r.problems.size(), 1u) << c.name << ": " << ::testing::PrintToString(r.problems);
        EXPECT_THAT(r.problems[0], HasSubstr(c.problem)) << c.name;
        EXPECT_TRUE(r.roots.empty()) << c.name;
        EXPECT_EQ(engine.GetWorld().RootObjects().size(), before)
            << c.name << ": a failed read leaves nothing";
    }
}

TEST_F(SceneFileTest, ManyFaultsAreAllReported)
{
    LoadResult r = Read(R"({"objects": [
        {"id": "a", "components": [{"type": "Nope"}, {"type": "Probe", "count": true, "bogus": 1}]},
        {"id": "a"}
    ]})");
    // The four are the unknown type "Nope", a boolean for the integer "count", the unknown field
    // "bogus" and the second use of id "a". One fault in a component must not hide the next, nor
    // end the read.
    EXPECT_EQ(r.problems.size(), 4u) << ::testing::PrintToString(r.problems);
}

// JSON holds numbers no 32-bit field can: past +-3.4e38 a float would be infinity, and an integer past 32
// bits would wrap. Each is refused at the exact place it stands, in the pose and in every kind of stored
// field.
TEST_F(SceneFileTest, NumbersTheirFieldCannotHoldAreRefusedWhereTheyStand)
{
    // A 1 followed by 39 zeros, about three times the largest float (3.4e38) and far past the
    // 64-bit limit of roughly 1.8e19.
    const std::string huge40 = "1" + std::string(39, '0'); // an integer too long for 64 bits reads as 1e39
    struct Case
    {
        // The object text is only the part after the id; the loop wraps the rest of the document
        // around it and puts the file name before the expected problem.
        std::string name, object, problem;
    };
    // The integer rows are picked so that a plain cast would go unnoticed: 18446744073709551615
    // would wrap to -1, 4294967296 to 0, and 4294967297 to 1, which is the valid mood Angry. The
    // template row shows that overrides go through the same checks as plain components.
    const Case cases[] = {
        {"position", R"("position": [1e39, 0, 0])",
         "objects[0].position[0]: the number 1e+39 does not fit a 32-bit float (-3.4e+38 to 3.4e+38)"},
        {"rotation", R"("rotation": [0, -1e39, 0])",
         "objects[0].rotation[1]: the number -1e+39 does not fit"},
        {"scale", R"("scale": [1, 1, 1e39])", "objects[0].scale[2]: the number 1e+39 does not fit"},
        {"float field", R"("components": [{"type": "Probe", "speed": -1e39}])",
         "objects[0].components[0].speed: the number -1e+39 does not fit"},
        {"digits past 64 bits in a float field",
         R"("components": [{"type": "Probe", "speed": )" + huge40 + "}]",
         "objects[0].components[0].speed: the number 1e+39 does not fit"},
        {"vector field", R"("components": [{"type": "Probe", "offset": [0, 1e39, 0]}])",
         "objects[0].components[0].offset[1]: the number 1e+39 does not fit"},
        {"colour field", R"("components": [{"type": "Probe", "tint": [1, 1, 1, 1e39]}])",
         "objects[0].components[0].tint[3]: the number 1e+39 does not fit"},
        {"template instance override",
         R"("template": "Gate", "components": [{"type": "Probe", "speed": 1e39}])",
         "objects[0].components[0].speed: the number 1e+39 does not fit"},
        {"integer field past 64 bits", R"("components": [{"type": "Probe", "count": 18446744073709551615}])",
         "objects[0].components[0].count: integer out of the 32-bit range"},
        {"integer pair", R"("components": [{"type": "Probe", "cell": [0, 4294967296]}])",
         "objects[0].components[0].cell[1]: integer out of the 32-bit range"},
        {"enumeration as a number", R"("components": [{"type": "Probe", "mood": 4294967297}])",
         "objects[0].components[0].mood: integer out of the 32-bit range"},
    };
    for (const Case& c : cases)
    {
        size_t before = engine.GetWorld().RootObjects().size();
        LoadResult r = Read(R"({"objects": [{"id": "a", )" + c.object + "}]}");
        ASSERT_EQ(r.problems.size(), 1u) << c.name << ": " << ::testing::PrintToString(r.problems);
        EXPECT_THAT(r.problems[0], HasSubstr("test.json: " + c.problem)) << c.name;
        EXPECT_EQ(engine.GetWorld().RootObjects().size(), before)
            << c.name << ": a failed read leaves nothing";
    }

    // The largest floats themselves still load, as does what rounds to them.
    LoadResult edge =
        Read(R"({"objects": [{"id": "a", "position": [3.4028235e38, -3.4028234663852886e38, 1e-50],
        "components": [{"type": "Probe", "speed": 3.4e38, "cell": [-2147483648, 2147483647]}]}]})");
    // 3.4028235e38 is slightly above the largest float when held as a double, yet rounds to it, so
    // a bare comparison with that maximum would wrongly refuse it. 1e-50 is below the smallest
    // float above zero and rounds to 0, which is no fault.
    ASSERT_TRUE(edge.Ok()) << ::testing::PrintToString(edge.problems);
    const Vector3 p = edge.roots[0]->GetTransform().LocalPosition();
    EXPECT_EQ(p.x, std::numeric_limits<float>::max());
    EXPECT_EQ(p.y, -std::numeric_limits<float>::max());
    EXPECT_EQ(p.z, 0.0f);
    // Both ends of the 32-bit range are themselves allowed.
    EXPECT_EQ(edge.roots[0]->GetComponent<Probe>()->cell, Vector2Int(INT32_MIN, INT32_MAX));
}

// Documents built in code, not parsed from text, can carry NaN and infinity themselves.
TEST_F(SceneFileTest, NaNAndInfinityInADocumentAreNoNumbersForAField)
{
    struct Case
    {
        const char* name;
        double value;
        const char* problem;
    };
    const Case cases[] = {
        {"NaN", std::nan(""), "objects[0].position[1]: expected a finite number, found NaN"},
        {"infinity", HUGE_VAL, "objects[0].position[1]: expected a finite number, found infinity"},
        {"minus infinity", -HUGE_VAL, "objects[0].position[1]: expected a finite number, found -infinity"},
    };
    for (const Case& c : cases)
    {
        // A brace list made of pairs that start with a string becomes a JSON object, and other
        // lists become arrays. The extra pair of braces around the object is thus the one-element
        // "objects" array.
        Json document = {{"objects", {{{"id", "a"}, {"position", {0.0, c.value, 0.0}}}}}};
        LoadResult r =
            ReadObjects(engine.GetWorld(), document, "code.json", BuildAs::Scene, content.Sources());
        ASSERT_EQ(r.problems.size(), 1u) << c.name << ": " << ::testing::PrintToString(r.problems);
        EXPECT_EQ(r.problems[0], std::string("code.json: ") + c.problem) << c.name;
    }
}

// A value of any size costs a problem line a few dozen characters: its start, and how long it was.
TEST_F(SceneFileTest, ProblemLinesQuoteOnlyTheStartOfHugeValues)
{
    const std::string huge(1 << 20, 'z');
    // The expected quote: the first 40 bytes, three dots, then the full length, where 1 << 20 is
    // 1048576. In the reference case the "#" belongs to the quoted value, so 39 letters follow it
    // and the length is one more.
    const std::string cut = "\"" + huge.substr(0, 40) + "...\" (1048576 bytes)";
    struct Case
    {
        std::string name, text, problem;
    };
    // The last row is short and so is not cut. Its JSON escape becomes a real line break when
    // parsed, and the problem must show it escaped again to remain a single line.
    const Case cases[] = {
        {"dangling reference",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "target": "#)" + huge + R"("}]}]})",
         "objects[0].components[0].target: reference \"#" + huge.substr(0, 39) +
             "...\" (1048577 bytes): no object has id " + cut},
        {"unknown type", R"({"objects": [{"id": "a", "components": [{"type": ")" + huge + R"("}]}]})",
         "objects[0].components[0]: unknown component type " + cut},
        {"unknown field",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", ")" + huge + R"(": 1}]}]})",
         "objects[0].components[0]." + cut + ": unknown field of Probe"},
        {"unknown key", R"({"objects": [{"id": "a", ")" + huge + R"(": 1}]})",
         "objects[0]." + cut + ": unknown key"},
        {"dangling parent", R"({"objects": [{"id": "a", "parent": ")" + huge + R"("}]})",
         "objects[0].parent: no object has id " + cut},
        {"unknown enum value",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "mood": ")" + huge + R"("}]}]})",
         "objects[0].components[0].mood: unknown value " + cut},
        {"line breaks in a value", R"({"objects": [{"id": "a", "parent": "two\nlines"}]})",
         "objects[0].parent: no object has id \"two\\nlines\""},
    };
    for (const Case& c : cases)
    {
        LoadResult r = Read(c.text);
        ASSERT_EQ(r.problems.size(), 1u) << c.name;
        // Compares the whole line, so a long value cannot slip in after the expected part.
        EXPECT_EQ(r.problems[0], "test.json: " + c.problem) << c.name;
    }
}

// A folder opens like a file and reads as nothing, which is no reason to call it malformed JSON.
TEST_F(SceneFileTest, AFolderIsNotAFile)
{
    std::vector<std::string> problems;
    ParseJsonFile(kContent / "scenes", problems);
    // The matcher also demands that this is the only problem: no parse error may follow it.
    EXPECT_THAT(problems, ::testing::ElementsAre((kContent / "scenes").generic_string() +
                                                 ": is a directory, not a JSON file"));
}

// Overrides apply field by field, on the template's root and on the objects inside it. Inside the
// instance a child goes by its own id, "sign"; the rest of the scene reaches it as "gate.sign".
TEST_F(SceneFileTest, TemplateInstancesTakeOverridesAndInnerIds)
{
    LoadResult r = Read(R"({"objects": [
        {"id": "gate", "template": "Gate", "position": [10, 0, 0],
         "components": [{"type": "Probe", "count": 5}],
         "children": {"sign": {"tag": "Sign", "components": [{"type": "Probe", "text": "x5"}]}}},
        {"id": "watcher", "components": [{"type": "Probe", "target": "#gate.sign", "partner": "#gate/Probe"}]}
    ]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.problems);
    ASSERT_EQ(r.roots.size(), 2u);
    SceneObject& gate = *r.roots[0];
    // The instance gives no name, so the template's "Gate" is kept; "gate" is only its id in this
    // scene.
    EXPECT_EQ(gate.Name(), "Gate");
    auto* probe = gate.GetComponent<Probe>();
    EXPECT_EQ(probe->count, 5) << "override";
    EXPECT_FLOAT_EQ(probe->speed, 4.0f) << "kept from the template";
    ASSERT_TRUE(probe->target) << "the template's inner reference points into this copy";
    // The parent check tells this copy's sign from the one in the template, which has the same
    // inner id.
    EXPECT_EQ(probe->target->ParentObject(), &gate);
    SceneObject& sign = *probe->target;
    EXPECT_EQ(sign.Tag(), "Sign");
    EXPECT_EQ(sign.GetComponent<Probe>()->text, "x5");
    auto* watcher = r.roots[1]->GetComponent<Probe>();
    EXPECT_EQ(watcher->target.Get(), &sign);
    EXPECT_EQ(watcher->partner.Get(), probe);
}

// "@Gate" points at the template itself, unlike the "template" key, which makes a copy. The scene
// and the "Things" resource must end up with the same pointer.
TEST_F(SceneFileTest, TemplateReferencesAndResourcesResolve)
{
    LoadResult r =
        Read(R"({"objects": [{"id": "a", "components": [{"type": "Probe", "target": "@Gate"}]}]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.problems);
    auto* probe = r.roots[0]->GetComponent<Probe>();
    ASSERT_TRUE(probe->target);
    EXPECT_TRUE(probe->target->IsTemplate());

    auto* catalogue = content.Resource<Catalogue>("Things");
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->items.size(), 1u);
    EXPECT_EQ(catalogue->items[0].Get(), probe->target.Get()) << "one template object, shared";
    std::vector<std::string> problems;
    EXPECT_EQ(content.Resource("Nothing", problems), nullptr);
    EXPECT_THAT(problems.at(0), HasSubstr("resources/Nothing.json: no such resource"));
}

// Writes a scene, reads the result and writes it again. The two written forms are compared, not
// the original text, because the before-write hook turns [2, 2] into [4].
TEST_F(SceneFileTest, WrittenSceneReadsBackTheSame)
{
    LoadResult r = Read(R"({"objects": [
        {"id": "a", "components": [{"type": "Probe", "count": 3, "mood": "Angry", "partner": "#b/Probe",
                                    "tally": {"stored": [2, 2]}}]},
        {"id": "b", "parent": "a", "position": [0, 0, 4], "components": [{"type": "Probe", "target": "@Gate"}]}
    ]})");
    ASSERT_TRUE(r.Ok());
    Json written = WriteObjects(r.roots);
    EXPECT_EQ(written["objects"][0]["components"][0]["tally"]["stored"], Json::array({4}))
        << "before-write hooks run";
    LoadResult again =
        ReadObjects(engine.GetWorld(), written, "written.json", BuildAs::Scene, content.Sources());
    ASSERT_TRUE(again.Ok()) << ::testing::PrintToString(again.problems);
    auto* probe = again.roots[0]->GetComponent<Probe>();
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->mood, Mood::Angry);
    EXPECT_EQ(probe->tally.runtimeSum, 4);
    ASSERT_TRUE(probe->partner);
    // The first copy is still in the world with the same file ids, so this makes sure the
    // reference was bound within the second read.
    EXPECT_EQ(probe->partner->Object().ParentObject(), again.roots[0]);
    EXPECT_TRUE(probe->partner->target->IsTemplate());
    EXPECT_EQ(WriteObjects(again.roots), written);
}

TEST_F(SceneFileTest, TheLibraryIsTheWorldsServiceWhileItLives)
{
    EXPECT_EQ(engine.GetWorld().FindService<ContentLibrary>(), &content);
    {
        ContentLibrary other{engine.GetWorld(), kContent};
        EXPECT_EQ(engine.GetWorld().FindService<ContentLibrary>(), &other) << "the latest one serves";
    }
    // The first library is still alive here but is not put back: when the latest one goes, the
    // world has none.
    EXPECT_EQ(engine.GetWorld().FindService<ContentLibrary>(), nullptr) << "no dangling service";
}

// ---- Scene loads ------------------------------------------------------------------------------------------

class ScenesTest : public SceneFileTest
{
protected:
    // Built from the base fixture's engine and library, which exist by then because base members
    // come first.
    Scenes scenes{engine, content};
    void SetUp() override
    {
        // Types must be registered before a test loads a scene that uses them.
        SceneFileTest::SetUp();
        // Makes the scene loader part of the frame: a load queued by LoadScene is carried out
        // during Tick.
        engine.AddSystem(scenes);
        std::vector<std::string> problems;
        ASSERT_TRUE(scenes.LoadBuildList(problems)) << ::testing::PrintToString(problems);
    }
};

TEST_F(ScenesTest, LoadHappensAfterTheFrameAndKeepsKeptObjects)
{
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    EXPECT_EQ(scenes.ActiveBuildIndex(), 0);
    SceneObject* first = engine.GetWorld().FindByName("First");
    ASSERT_NE(first, nullptr);
    // The reference turns false once its object is destroyed, while the raw pointer would dangle
    // after the load and must not be used.
    Ref<SceneObject> firstRef(first);
    SceneObject& kept = engine.GetWorld().CreateObject("kept");
    engine.GetWorld().KeepAcrossLoads(kept);
    Ref<SceneObject> keptRef(kept);

    scenes.LoadScene(1);
    EXPECT_EQ(scenes.ActiveBuildIndex(), 0) << "the load waits for the end of the frame";
    EXPECT_TRUE(firstRef);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(scenes.ActiveBuildIndex(), 1);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(keptRef);
    EXPECT_NE(engine.GetWorld().FindByName("Second"), nullptr);
}

// Index 2 of the build list is the broken scene, and 9 lies past its end. Both must fail without
// touching the scene that runs.
TEST_F(ScenesTest, BrokenSceneLeavesTheRunningOneIntact)
{
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    Ref<SceneObject> first(engine.GetWorld().FindByName("First"));
    LogCapture log;
    EXPECT_FALSE(scenes.LoadSceneNow(2));
    EXPECT_TRUE(first);
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(scenes.ActiveBuildIndex(), 0);
    ASSERT_FALSE(log.Messages(LogLevel::Error).empty());
    EXPECT_THAT(log.Messages(LogLevel::Error)[0], HasSubstr("scenes/Broken.json: objects[0].components[0]"));
    EXPECT_FALSE(scenes.LoadSceneNow(9));
    // The first entry is about index 9, so the problems of the earlier failed load have been
    // replaced.
    EXPECT_THAT(scenes.LastProblems().at(0), HasSubstr("not in the build list"));
}
// ---- The next scene built ahead ---------------------------------------------------------------------------

// Every object of the scene with its id and name, in scene order, parents before their children.
std::vector<std::string> SceneObjects(World& world)
{
    std::vector<std::string> out;
    std::vector<SceneObject*> stack;
    for (SceneObject* root : world.RootObjects())
    {
        stack.push_back(root);
        while (!stack.empty())
        {
            SceneObject* o = stack.back();
            stack.pop_back();
            // The sleeping state goes into the text, so comparing two lists also compares which
            // objects are active.
            out.push_back(std::to_string(o->Id()) + " " + o->Name() +
                          (o->ActiveInHierarchy() ? "" : " (asleep)"));
            // Children are pushed last to first so that the first one is popped next. The test
            // comes before the decrement is used, so an object without children skips the loop and
            // the unsigned index never serves as a wrapped value.
            for (size_t i = o->ChildCount(); i-- > 0;)
                stack.push_back(&o->Child(i));
        }
    }
    return out;
}

// What a run shows after each load: the scene, whether the load swapped in a scene built ahead, and the
// errors it logged.
struct AfterLoad
{
    std::vector<std::string> objects;
    bool prepared = false;
    std::vector<std::string> errors;
};

// Level 0 plays; the scene at `ahead` is asked for ahead of time while ten frames pass, each of which makes
// an object of its own; then the scenes in `loads` load one after the other at the end of a frame.
std::vector<AfterLoad> PlayLoads(bool buildAhead, int ahead, const std::vector<int>& loads,
                                 int* framesToPrepare)
{
    TypeRegistry::Global().Register<Probe>("Probe");
    Engine engine;
    ContentLibrary content{engine.GetWorld(), kContent};
    Scenes scenes{engine, content};
    engine.AddSystem(scenes);
    std::vector<std::string> problems;
    // EXPECT rather than ASSERT: ASSERT returns without a value, which does not compile in a
    // function that returns a vector.
    EXPECT_TRUE(scenes.LoadBuildList(problems));
    EXPECT_TRUE(scenes.LoadSceneNow(0));
    scenes.SetBuildAhead(buildAhead);
    scenes.PrepareScene(ahead);
    const std::vector<std::string> before = SceneObjects(engine.GetWorld());
    for (int frame = 1; frame <= 10; ++frame)
    {
        // These objects take ids while the other scene is being built. If building ahead used up
        // ids from the running world, the lists compared later would differ.
        engine.GetWorld().CreateObject("Spark " + std::to_string(frame));
        engine.Tick(1.0f / 60.0f);
        // Zero means "not ready yet", so the caller has to pass in 0, and frames count from 1.
        // Only the first ready frame is kept.
        if (framesToPrepare && *framesToPrepare == 0 && scenes.IsPrepared(ahead))
            *framesToPrepare = frame;
        std::vector<std::string> now = SceneObjects(engine.GetWorld());
        EXPECT_EQ(now.size(), before.size() + static_cast<size_t>(frame)) << "nothing built ahead shows";
        EXPECT_EQ(engine.GetWorld().FindByName("Gate 0"), nullptr);
    }
    std::vector<AfterLoad> after;
    for (int index : loads)
    {
        // A new capture for each load keeps the errors of one from showing up under the next.
        LogCapture log;
        scenes.LoadScene(index);
        engine.Tick(1.0f / 60.0f);
        after.push_back(
            {SceneObjects(engine.GetWorld()), scenes.LastLoadWasPrepared(), log.Messages(LogLevel::Error)});
    }
    return after;
}

// Plays each case twice in separate engines, without and with building ahead, and expects the same
// objects, ids and errors. Only the prepared flag may differ.
TEST(ScenesAhead, TheSceneBuiltAheadLoadsAsTheOneBuiltAtTheLoadWouldWhateverLoadsNext)
{
    struct Case
    {
        const char* what;
        int ahead;
        std::vector<int> loads;
        std::vector<bool> prepared;
    };
    // A scene built ahead serves one load at most. In the first row scene 3 is swapped in, and the
    // following load of 0 is built as usual. Loading 1 first throws the prepared scene 3 away, so
    // the later load of 3 is not a prepared one.
    const Case cases[] = {
        {"the scene built ahead loads", 3, {3, 0}, {true, false}},
        {"the running scene built again loads (a restart)", 0, {0}, {true}},
        {"another scene loads first: the one built ahead is dropped", 3, {1, 3}, {false, false}},
        {"a broken scene built ahead fails its load as it would", 2, {2, 3}, {false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reset for each case, as PlayLoads records a frame only while this is 0.
        int framesToPrepare = 0;
        const std::vector<AfterLoad> atTheLoad = PlayLoads(false, c.ahead, c.loads, nullptr);
        const std::vector<AfterLoad> ahead = PlayLoads(true, c.ahead, c.loads, &framesToPrepare);
        ASSERT_EQ(ahead.size(), atTheLoad.size());
        for (size_t i = 0; i < ahead.size(); ++i)
        {
            SCOPED_TRACE("load " + std::to_string(i));
            EXPECT_EQ(ahead[i].objects, atTheLoad[i].objects) << "the same objects with the same ids";
            EXPECT_EQ(ahead[i].errors, atTheLoad[i].errors);
            EXPECT_EQ(ahead[i].prepared, c.prepared[i]);
            EXPECT_FALSE(atTheLoad[i].prepared);
        }
        if (c.ahead == 3)
        {
            EXPECT_GT(framesToPrepare, 2) << "built a slice a frame, not all at once";
        }
    }
    // Guards the slice check above: if the scene shrank to a single slice, taking several frames
    // would no longer be expected.
    EXPECT_GT(PlayLoads(true, 3, {3}, nullptr).at(0).objects.size(),
              static_cast<size_t>(Scenes::kObjectsPerSlice))
        << "the scene needs more than one slice";
}

// A level change builds from the document parsed at the first load; a file that could not be read is read
// again at the next try.
TEST(ScenesCache, ALoadedSceneIsBuiltAgainWithoutReadingItsFileAndAFailedOneIsRetried)
{
    namespace fs = std::filesystem;
    // mkdtemp writes the real name over the X characters in this string, so it has to be a
    // modifiable buffer, and the path is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "fusebolt-scenes-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::copy(kContent, root, fs::copy_options::recursive);
    {
        TypeRegistry::Global().Register<Probe>("Probe");
        TypeRegistry::Global().Register<Catalogue>("Catalogue");
        Engine engine;
        ContentLibrary content{engine.GetWorld(), root};
        Scenes scenes{engine, content};
        engine.AddSystem(scenes);
        // Later.json does not exist at this point; it is created further down, between the two
        // tries.
        scenes.SetBuildList({"scenes/First.json", "scenes/Later.json"});
        ASSERT_TRUE(scenes.LoadSceneNow(0));

        // The temporary stream closes at the end of the statement, so the broken text is on disk
        // before the reload. That load can succeed only from the document kept earlier.
        std::ofstream(root / "scenes" / "First.json") << "{ not json";
        ASSERT_TRUE(scenes.LoadSceneNow(0)) << ::testing::PrintToString(scenes.LastProblems());
        EXPECT_NE(engine.GetWorld().FindByName("First"), nullptr);

        LogCapture log;
        EXPECT_FALSE(scenes.LoadSceneNow(1)) << "no such file yet";
        // The copy appears under the name that just failed, so success shows that the failure
        // itself was not remembered.
        fs::copy_file(kContent / fs::path("scenes/Second.json"), root / "scenes" / "Later.json");
        EXPECT_TRUE(scenes.LoadSceneNow(1)) << ::testing::PrintToString(scenes.LastProblems());
        EXPECT_NE(engine.GetWorld().FindByName("Second"), nullptr);
    }
    fs::remove_all(root);
}
} // namespace
