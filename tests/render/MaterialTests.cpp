// Renderer materials: own instances versus shared materials, copies, scene files and the enabled flag.
#include "platform/loop/Engine.h"
#include "platform/object/Asset.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace platform;
using ::testing::HasSubstr;

namespace
{
// Checks which material a mesh renderer draws with, and that scene files read and write materials
// accordingly. Tests build renderers in the fixture's engine world, either directly through
// AddRenderer or from JSON through Read and RendererOf, then compare the drawn material with the
// shared one. Asking a renderer for its own material changes what it draws from then on, so the
// order of calls inside a test matters. Two parameterised suites run one body over a table: ways
// of changing a colour, and malformed material entries. The empty asset type is registered beside
// the render types as an asset that is not a material.
class RenderTestOther final : public Asset
{
};

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Scene text names component types by string, so registration has to come before any Read.
        // The registry is global and outlives the fixture, so this runs again for each test.
        RegisterRenderTypes();
        TypeRegistry::Global().Register<RenderTestOther>("RenderTestOther");
    }

    // The materials go in as shared ones; no own instance exists until a test asks for it. An
    // empty list is allowed and gives a renderer with no material slots.
    MeshRenderer& AddRenderer(const std::string& name, std::vector<std::shared_ptr<Material>> materials)
    {
        auto& r = engine.GetWorld().CreateObject(name).AddComponent<MeshRenderer>();
        r.SetSharedMaterials(std::move(materials));
        return r;
    }

    // Reads a scene from text, resolving "$Name" against the test content folder.
    LoadResult Read(const std::string& text)
    {
        // Collects syntax problems only. Problems with the content of well-formed JSON come back
        // in the LoadResult, which is what the bad-input tests inspect.
        std::vector<std::string> problems;
        Json doc = ParseJsonText(text, "render.json", problems);
        EXPECT_TRUE(problems.empty());
        LoadResult r = ReadObjects(engine.GetWorld(), doc, "render.json", BuildAs::Scene, content.Sources());
        // Only a clean read is finished. A failed one is returned as it is, so the caller can
        // check its problems.
        if (r.Ok())
            engine.GetWorld().FinishBuild(r.roots);
        return r;
    }

    MeshRenderer& RendererOf(const std::string& name)
    {
        // Looks up the "name" key of the scene file, not "id", so a scene read for this helper
        // must give its objects names.
        SceneObject* o = engine.GetWorld().FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<MeshRenderer>();
    }

    // Must stay above the content library, which takes this engine's world when it is constructed
    // and, as the later member, is destroyed first.
    Engine engine;
    ContentLibrary content{engine.GetWorld(), FUSEBOLT_TEST_DATA_DIR};
};

// Each way of changing a colour, and which of two renderers sharing one material it reaches.
struct ChangeCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It is applied
    // to the first renderer only.
    void (*change)(MeshRenderer& r);
    Color firstDrawn;
    Color secondDrawn;
    Color shared;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// With both renderers starting red, a change through an own instance gives blue, red, red: only
// the first renderer's drawing changes. Through the shared material all three columns turn blue.
const ChangeCase kChanges[] = {
    {"OwnInstance", [](MeshRenderer& r) { r.material()->SetColor(kBlue); }, kBlue, kRed, kRed},
    {"OwnInstancesArray", [](MeshRenderer& r) { r.materials()[0]->SetColor(kBlue); }, kBlue, kRed, kRed},
    {"SharedMaterial", [](MeshRenderer& r) { r.sharedMaterial()->SetColor(kBlue); }, kBlue, kBlue, kBlue},
};

// Takes the parameter interface alone because MaterialTest already derives from Test;
// TestWithParam would bring in a second Test base.
class MaterialChangeTest : public MaterialTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(MaterialChangeTest, ReachesOnlyWhatItShould)
{
    const ChangeCase& c = GetParam();
    // Made afresh for each case, since the SharedMaterial row recolours this very object.
    auto red = std::make_shared<Material>("Red", kRed);
    MeshRenderer& first = AddRenderer("first", {red});
    MeshRenderer& second = AddRenderer("second", {red});
    c.change(first);
    EXPECT_EQ(first.DrawnMaterial(0)->GetColor(), c.firstDrawn);
    EXPECT_EQ(second.DrawnMaterial(0)->GetColor(), c.secondDrawn);
    EXPECT_EQ(first.sharedMaterial()->GetColor(), c.shared);
    // Compares pointers, not colours: asking for an own instance must not replace the shared
    // material in the renderer's slot.
    EXPECT_EQ(second.sharedMaterial(), first.sharedMaterial()) << "the shared material stays shared";
}

INSTANTIATE_TEST_SUITE_P(Changes, MaterialChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(MaterialTest, OwnInstanceIsMadeOnceAndStartsAsACopy)
{
    auto glass = std::make_shared<Material>("Glass", Color{0.5f, 0.5f, 1, 0.4f}, true);
    MeshRenderer& r = AddRenderer("r", {glass, std::make_shared<Material>("Trim", kRed)});
    // Has to come before the first material() call, which creates the own instance and switches
    // drawing over to it.
    EXPECT_EQ(r.DrawnMaterial(0), glass.get()) << "drawn with the shared one until asked";
    Material* own = r.material();
    ASSERT_NE(own, glass.get());
    EXPECT_EQ(*own, *glass);
    EXPECT_EQ(r.material(), own) << "the same instance on every call";
    EXPECT_EQ(r.DrawnMaterial(0), own);
    // Slot 0 already has its instance and must keep it, while slot 1 gets its first one here, as a
    // red copy distinct from the shared trim.
    std::vector<Material*> all = r.materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    EXPECT_EQ(all[1]->GetColor(), kRed);
    EXPECT_NE(all[1], r.sharedMaterials()[1]);
    // Two materials occupy slots 0 and 1, so 2 is the first index past the end; it yields null
    // rather than a failure.
    EXPECT_EQ(r.DrawnMaterial(2), nullptr);
}

TEST_F(MaterialTest, ARendererWithoutMaterialsGivesNone)
{
    MeshRenderer& r = AddRenderer("bare", {});
    EXPECT_EQ(r.material(), nullptr);
    EXPECT_TRUE(r.materials().empty());
    EXPECT_EQ(r.sharedMaterial(), nullptr);
}

TEST_F(MaterialTest, ReplacingSharedMaterialsDropsOwnInstances)
{
    MeshRenderer& r = AddRenderer("r", {std::make_shared<Material>("Red", kRed)});
    // Creates the own instance that the replacement must discard. If it survived, slot 0 would
    // still be drawn blue instead of green.
    r.material()->SetColor(kBlue);
    r.SetSharedMaterial(std::make_shared<Material>("Green", Color{0, 1, 0, 1}));
    EXPECT_EQ(r.DrawnMaterial(0)->GetColor(), (Color{0, 1, 0, 1}));
}

TEST_F(MaterialTest, CopiesShareTheMaterialButNotTheOwnInstance)
{
    auto red = std::make_shared<Material>("Red", kRed);
    MeshRenderer& original = AddRenderer("original", {red});
    // Copied before the original has an own instance, so this copy has only the shared red to draw
    // with.
    MeshRenderer& plainCopy = *engine.GetWorld().Instantiate(original.Object()).GetComponent<MeshRenderer>();
    EXPECT_EQ(plainCopy.sharedMaterial(), red.get());

    original.material()->SetColor(kBlue);
    MeshRenderer& tintedCopy = *engine.GetWorld().Instantiate(original.Object()).GetComponent<MeshRenderer>();
    EXPECT_EQ(tintedCopy.DrawnMaterial(0)->GetColor(), kBlue) << "a copy looks like its original";
    // Recolours the original's own instance after the copy was taken. The copy staying blue shows
    // that it received a separate instance, not a pointer to the same one.
    original.material()->SetColor(kRed);
    EXPECT_EQ(tintedCopy.DrawnMaterial(0)->GetColor(), kBlue) << "and is not changed through it afterwards";
    tintedCopy.material()->SetColor(Color::White());
    EXPECT_EQ(original.DrawnMaterial(0)->GetColor(), kRed);
    EXPECT_EQ(plainCopy.DrawnMaterial(0)->GetColor(), kRed);
}

TEST_F(MaterialTest, SwitchingARendererOffAndOn)
{
    // Visibility needs both the renderer's switch and an active object. It does not depend on
    // materials, so an empty list will do.
    MeshRenderer& r = AddRenderer("r", {});
    EXPECT_TRUE(r.Enabled());
    EXPECT_TRUE(r.IsVisible());
    r.SetEnabled(false);
    EXPECT_FALSE(r.Enabled());
    EXPECT_FALSE(r.IsVisible());
    r.SetEnabled(true);
    r.Object().SetActive(false);
    EXPECT_TRUE(r.Enabled()) << "deactivating the object leaves the switch alone";
    EXPECT_FALSE(r.IsVisible());
    r.Object().SetActive(true);
    EXPECT_TRUE(r.IsVisible());
}

TEST_F(MaterialTest, SceneFilesNameSharedMaterialsOrWriteThemInline)
{
    LoadResult r = Read(R"({"objects": [
      {"id": "a", "name": "a", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["$Red"]}]},
      {"id": "b", "name": "b", "components": [{"type": "MeshRenderer", "materials": ["$Red", "$Glass"]}]},
      {"id": "c", "name": "c", "components": [{"type": "MeshRenderer", "enabled": false, "mesh": "Capsule",
        "materials": [{"name": "Paint", "color": [0, 1, 0], "transparent": true}]}]}
    ]})");
    // Stops here on a failed read, because the lookups below need the objects. The message is
    // evaluated only on failure, when there is a first problem to quote.
    ASSERT_TRUE(r.Ok()) << r.problems.front();
    MeshRenderer& a = RendererOf("a");
    MeshRenderer& b = RendererOf("b");
    MeshRenderer& c = RendererOf("c");
    EXPECT_EQ(a.Kind(), PrimitiveKind::Sphere);
    EXPECT_EQ(b.Kind(), PrimitiveKind::Box) << "the default mesh";
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial()) << "one named material, shared";
    EXPECT_EQ(a.sharedMaterial()->Name(), "Red");
    EXPECT_EQ(a.sharedMaterial()->GetColor(), kRed);
    EXPECT_TRUE(b.sharedMaterials()[1]->IsTransparent());
    EXPECT_FALSE(c.Enabled());
    EXPECT_EQ(c.sharedMaterial()->Name(), "Paint");
    // The file gives three components, [0, 1, 0], and alpha is filled in as 1. The transparent
    // mode checked next therefore comes from the flag, not from the alpha.
    EXPECT_EQ(c.sharedMaterial()->GetColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(c.sharedMaterial()->GetRenderMode(), RenderMode::Transparent);

    // Done before writing on purpose: object a now draws with a blue own instance, which must not
    // leak into the written scene.
    a.material()->SetColor(kBlue);
    EXPECT_EQ(b.DrawnMaterial(0)->GetColor(), kRed);

    Json written = WriteObjects(r.roots);
    const Json& aMaterials = written["objects"][0]["components"][0]["materials"];
    EXPECT_EQ(aMaterials, Json::array({"$Red"}))
        << "named materials are written by name, own instances not at all";
    // Written objects keep the order of the roots, so index 2 is c. Its material has no resource
    // name to refer to and is written out inline.
    const Json& cMaterial = written["objects"][2]["components"][0]["materials"][0];
    EXPECT_EQ(cMaterial["name"], "Paint");
    EXPECT_EQ(cMaterial["transparent"], true);
}

struct BadMaterialCase
{
    const char* name;
    // Raw JSON for the value of the "materials" key, spliced unquoted into the scene text.
    const char* materials;
    const char* problem;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const BadMaterialCase& c, std::ostream* os)
{
    *os << c.name;
}

// "#a" points at the object that the test scene really contains, so that row fails for the kind of
// reference, not for a missing target. The last row omits the brackets around an otherwise valid
// name.
const BadMaterialCase kBadMaterials[] = {
    {"UnknownResource", R"(["$Missing"])", "no such resource"},
    {"ResourceOfAnotherType", R"(["$NotAMaterial"])", "does not name a material"},
    {"ObjectReference", R"(["#a"])", "does not name a material"},
    {"Number", R"([3])", "expected a material"},
    {"UnknownKey", R"([{"colour": [1, 0, 0]}])", "colour"},
    {"BadColour", R"([{"color": "red"}])", "[r, g, b, a]"},
    {"NotAList", R"("$Red")", "expected an array"},
};

class BadMaterialTest : public MaterialTest, public ::testing::WithParamInterface<BadMaterialCase>
{
};

TEST_P(BadMaterialTest, IsReportedWithItsPath)
{
    const BadMaterialCase& c = GetParam();
    // The fragment lands right after the key, and the tail closes the component, its list, the
    // object and the object list in turn.
    LoadResult r = Read(
        std::string(R"({"objects": [{"id": "a", "components": [{"type": "MeshRenderer", "materials": )") +
        c.materials + "}]}]}");
    // Guards the front() calls below, which need at least one problem.
    ASSERT_FALSE(r.Ok());
    EXPECT_THAT(r.problems.front(), HasSubstr("materials"));
    EXPECT_THAT(r.problems.front(), HasSubstr(c.problem));
    EXPECT_TRUE(r.roots.empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, BadMaterialTest, ::testing::ValuesIn(kBadMaterials),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(MaterialTest, AnUnknownMeshKindIsReported)
{
    LoadResult r =
        Read(R"({"objects": [{"id": "a", "components": [{"type": "MeshRenderer", "mesh": "Torus"}]}]})");
    ASSERT_FALSE(r.Ok());
    EXPECT_THAT(r.problems.front(), HasSubstr("Torus"));
}
} // namespace
