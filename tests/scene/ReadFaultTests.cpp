// Files the JSON library itself chokes on (numbers past double's range, values of a type a reader did not
// expect) and resources that refer to themselves: each is a problem line naming the file and the place, and
// the scene that is running stays.
#include "platform/loop/Engine.h"
#include "platform/object/Asset.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/Scenes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using namespace platform;
using ::testing::HasSubstr;

namespace
{
// A stored rule whose reader trusts the file's types, as a hand-written reader easily does.
struct Rule
{
    std::string text;
};
} // namespace

template <> struct platform::FieldCodec<Rule>
{
    static void Read(const Json& j, Rule& v, ReadContext&) { v.text = j.at("text").get<std::string>(); }
    static Json Write(const Rule& v, WriteContext&) { return Json{{"text", v.text}}; }
    static void Copy(const Rule& s, Rule& d, CopyContext&) { d = s; }
};

namespace
{
class Shelf : public Asset
{
public:
    float size = 1.0f;
    Ref<Shelf> next;
    Ref<Shelf> other;
    template <class B> static void Reflect(B& t)
    {
        t.Field("size", &Shelf::size).Field("next", &Shelf::next).Field("other", &Shelf::other);
    }
};

class Holder : public Component
{
public:
    Ref<Shelf> shelf;
    Rule rule;
    template <class B> static void Reflect(B& t)
    {
        t.Field("shelf", &Holder::shelf).Field("rule", &Holder::rule);
    }
};

// A content folder of its own for each test, removed afterwards.
class ContentFolder
{
public:
    ContentFolder()
    {
        // mkdtemp, not the process id: under node every process has the same one, and tests run side by side.
        std::string pattern = (std::filesystem::temp_directory_path() / "fusebolt-readfault-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder";
        m_Root = pattern;
        for (const char* dir : {"scenes", "templates", "resources"})
            std::filesystem::create_directories(m_Root / dir);
    }
    ~ContentFolder() { std::filesystem::remove_all(m_Root); }

    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(m_Root / relative, std::ios::binary) << text;
    }
    const std::filesystem::path& Root() const { return m_Root; }

private:
    std::filesystem::path m_Root;
};

class ReadFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TypeRegistry::Global().Register<Shelf>("Shelf");
        TypeRegistry::Global().Register<Holder>("Holder");
    }

    ContentFolder folder;
    Engine engine;
    ContentLibrary content{engine.GetWorld(), folder.Root()};
};

struct NextLevelCase
{
    const char* name;
    const char* scene;   // the next level's scene file
    const char* problem; // expected in its first problem line (a column is where the bad token ends)
};

TEST_F(ReadFaultTest, ANextLevelTheLibraryCannotReadIsReportedAndTheRunningLevelStays)
{
    folder.Write("scenes/Running.json", R"({"objects": [{"id": "start", "name": "Start"}]})");
    folder.Write("templates/Big.json", R"({"objects": [{"id": "root", "scale": [1, 1e999, 1]}]})");
    folder.Write("resources/Wide.json", R"({"type": "Shelf", "fields": {"size": -1e999}})");
    const NextLevelCase cases[] = {
        {"huge number in the scene", R"({"objects": [{"id": "a", "position": [1e999, 0, 0]}]})",
         "scenes/Next.json: unreadable JSON at line 1, column 43: "},
        {"huge number in a template it uses", R"({"objects": [{"id": "a", "template": "Big"}]})",
         "templates/Big.json: unreadable JSON at line 1, column 46: "},
        {"huge number in a resource it uses",
         R"({"objects": [{"id": "a", "components": [{"type": "Holder", "shelf": "$Wide"}]}]})",
         "resources/Wide.json: unreadable JSON at line 1, column 43: "},
        {"a value of the wrong type for its reader",
         R"({"objects": [{"id": "a", "components": [{"type": "Holder", "rule": {"text": 5}}]}]})",
         "scenes/Next.json: objects[0].components[0].rule: cannot be read: "},
        {"a value its reader finds incomplete",
         R"({"objects": [{"id": "a", "components": [{"type": "Holder", "rule": {}}]}]})",
         "scenes/Next.json: objects[0].components[0].rule: cannot be read: "},
    };
    // Each case is a level of its own: the library keeps what it has read, as a game that changes levels
    // would, so one file rewritten case after case would be read only once.
    std::vector<std::string> buildList{"scenes/Running.json"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        buildList.push_back("scenes/Next" + std::to_string(i) + ".json");
    Scenes scenes(engine, content);
    engine.AddSystem(scenes);
    scenes.SetBuildList(buildList);
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    Ref<SceneObject> start(engine.GetWorld().FindByName("Start"));
    ASSERT_TRUE(start);

    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const NextLevelCase& c = cases[i];
        const int index = static_cast<int>(i) + 1;
        folder.Write(buildList[index], c.scene);
        std::string problem = c.problem;
        if (const auto at = problem.find("scenes/Next.json"); at != std::string::npos)
            problem.replace(at, std::string("scenes/Next.json").size(), buildList[index]);
        // The win screen's button asks for the next level; the load happens at the end of the frame.
        scenes.LoadScene(index);
        ASSERT_NO_THROW(engine.Tick(1.0f / 60.0f)) << c.name;
        EXPECT_EQ(scenes.ActiveBuildIndex(), 0) << c.name;
        EXPECT_TRUE(start && start->ActiveInHierarchy()) << c.name << ": the running level stays";
        ASSERT_FALSE(scenes.LastProblems().empty()) << c.name;
        EXPECT_THAT(scenes.LastProblems()[0], HasSubstr(problem)) << c.name;
        EXPECT_EQ(engine.GetWorld().FindByName("a"), nullptr)
            << c.name << ": nothing of the broken file is left";
    }
}

TEST_F(ReadFaultTest, NumbersPastDoublesRangeAreReportedWhereTheyStandInEveryReader)
{
    std::vector<std::string> problems;
    Json document = ParseJsonText("{\"a\": [0,\n  1e999]}", "x.json", problems);
    EXPECT_TRUE(document.is_null());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("x.json: unreadable JSON at line 2, column 7: "));
    EXPECT_THAT(problems[0], HasSubstr("1e999"));

    // Plain syntax errors keep their own wording.
    problems.clear();
    ParseJsonText("{\"a\": }", "y.json", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("y.json: malformed JSON at line 1, column 7"));

    // The library quotes the token it stopped at; a problem line quotes only the start of it.
    for (const std::string& text :
         {"{\"a\": \"" + std::string(100000, 'x'), "[1" + std::string(100000, '9') + "e999]"})
    {
        problems.clear();
        ParseJsonText(text, "long.json", problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_LT(problems[0].size(), 300u) << problems[0].substr(0, 300);
        EXPECT_THAT(problems[0], HasSubstr("long.json: "));
        EXPECT_THAT(problems[0], HasSubstr("line 1, column 10000"));
    }

    folder.Write("build.json", R"({"scenes": ["scenes/A.json"], "version": 1e400})");
    Scenes scenes(engine, content);
    problems.clear();
    EXPECT_FALSE(scenes.LoadBuildList(problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("build.json: unreadable JSON at line 1, column 46"));
}

struct LoopCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> resources; // name, fields
    const char* problem;
};

TEST_F(ReadFaultTest, ResourcesThatReferToThemselvesReportTheLoop)
{
    const LoopCase cases[] = {
        {"itself", {{"Fuzz", R"({"next": "$Fuzz"})"}}, "resource \"Fuzz\" refers to itself: Fuzz -> Fuzz"},
        {"through another",
         {{"A", R"({"next": "$B"})"}, {"B", R"({"size": 2, "next": "$A"})"}},
         "resource \"A\" refers to itself: A -> B -> A"},
        {"in a later field",
         {{"A", R"({"next": "$C", "other": "$B"})"}, {"B", R"({"next": "$C", "other": "$A"})"}, {"C", "{}"}},
         "resource \"A\" refers to itself: A -> B -> A"},
    };
    for (const LoopCase& c : cases)
    {
        ContentFolder own;
        for (const auto& [name, fields] : c.resources)
            own.Write(std::string("resources/") + name + ".json",
                      std::string(R"({"type": "Shelf", "fields": )") + fields + "}");
        ContentLibrary library(engine.GetWorld(), own.Root());
        std::vector<std::string> problems;
        EXPECT_EQ(library.Resource(c.resources.front().first, problems), nullptr) << c.name;
        bool found = false;
        for (const auto& p : problems)
            found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": " << ::testing::PrintToString(problems);
    }
}

TEST_F(ReadFaultTest, SharedResourcesAreNoLoop)
{
    // A refers to B and C, B to C: C is reached twice, yet nothing refers back to where it came from.
    folder.Write("resources/A.json", R"({"type": "Shelf", "fields": {"next": "$B", "other": "$C"}})");
    folder.Write("resources/B.json", R"({"type": "Shelf", "fields": {"next": "$C"}})");
    folder.Write("resources/C.json", R"({"type": "Shelf", "fields": {"size": 3}})");
    std::vector<std::string> problems;
    auto* a = dynamic_cast<Shelf*>(content.Resource("A", problems));
    ASSERT_NE(a, nullptr) << ::testing::PrintToString(problems);
    ASSERT_TRUE(a->next && a->other);
    EXPECT_EQ(a->next->next.Get(), a->other.Get());
    EXPECT_FLOAT_EQ(a->other->size, 3.0f);

    // A failed loop leaves the library able to load the same names once the files are mended.
    folder.Write("resources/Loop.json", R"({"type": "Shelf", "fields": {"next": "$Loop"}})");
    EXPECT_EQ(content.Resource("Loop", problems), nullptr);
    folder.Write("resources/Loop.json", R"({"type": "Shelf", "fields": {"next": "$C"}})");
    problems.clear();
    EXPECT_NE(content.Resource("Loop", problems), nullptr) << ::testing::PrintToString(problems);
}
} // namespace
