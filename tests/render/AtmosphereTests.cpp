// A level's palette in scene files: every field read by its name, and a palette no level can use refused
// where it stands, naming the file, the field and what was wrong.
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;
using ::testing::HasSubstr;

namespace
{
class AtmosphereScene : public ::testing::Test
{
protected:
    void SetUp() override { RegisterRenderTypes(); }

    LoadResult Read(const std::string& atmosphere)
    {
        const std::string text =
            R"({"objects": [{"id": "cam", "components": [{"type": "Atmosphere")" + atmosphere + "}]}]}";
        std::vector<std::string> problems;
        Json doc = ParseJsonText(text, "dusk.json", problems);
        EXPECT_TRUE(problems.empty()) << text;
        LoadResult r = ReadObjects(engine.GetWorld(), doc, "dusk.json", BuildAs::Scene, {});
        if (r.Ok())
            engine.GetWorld().FinishBuild(r.roots);
        return r;
    }

    Engine engine;
};

TEST_F(AtmosphereScene, EveryFieldOfAPaletteLoads)
{
    const LoadResult r =
        Read(R"(, "skyColor": [0.9, 0.6, 0.5], "groundColor": [0.4, 0.3, 0.4], "ambient": 0.7,
        "lightColor": [1, 0.7, 0.5], "lightIntensity": 0.8, "lightElevation": 30, "lightHeading": 90,
        "shadowStrength": 0.4, "shadowDistance": 50, "fogStart": 20, "fogLength": 35)");
    ASSERT_TRUE(r.Ok()) << r.problems.front();
    SceneObject* cam = engine.GetWorld().FindByName("cam");
    ASSERT_NE(cam, nullptr);
    const Atmosphere* a = cam->GetComponent<Atmosphere>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->SkyColor(), (Color{0.9f, 0.6f, 0.5f, 1.0f}));
    EXPECT_EQ(a->GroundColor(), (Color{0.4f, 0.3f, 0.4f, 1.0f}));
    EXPECT_EQ(a->LightColor(), (Color{1.0f, 0.7f, 0.5f, 1.0f}));
    EXPECT_EQ(a->Ambient(), 0.7f);
    EXPECT_EQ(a->LightIntensity(), 0.8f);
    EXPECT_EQ(a->ShadowStrength(), 0.4f);
    EXPECT_EQ(a->ShadowDistance(), 50.0f);
    EXPECT_EQ(a->FogStart(), 20.0f);
    EXPECT_EQ(a->FogLength(), 35.0f);
    // 30 degrees up, from +x: the light comes from the east and above.
    const Vector3 toLight = a->ToLight();
    EXPECT_NEAR(toLight.x, std::cos(30.0f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_NEAR(toLight.y, 0.5f, 1e-5f);
    EXPECT_NEAR(toLight.z, 0.0f, 1e-5f);
}

struct BadField
{
    const char* field;
    const char* text;      // the field as the file has it
    const char* complaint; // part of the problem line
};

const BadField kBadFields[] = {
    {"shadowStrength", R"("shadowStrength": 1.5)", "1.5"},
    {"ambient", R"("ambient": -0.2)", "-0.2"},
    {"lightElevation", R"("lightElevation": 0)", "0"},           // a sun on the horizon lights nothing
    {"lightElevation", R"("lightElevation": 120)", "120"},       // past overhead
    {"fogLength", R"("fogLength": 0)", "0"},                     // fog that closes in at once
    {"skyColor", R"("skyColor": "blue")", "[r, g, b, a]"},       // not a colour
    {"lightColor", R"("lightColor": [1, 0.5])", "[r, g, b, a]"}, // two channels
    {"fogStart", R"("fogStart": "far")", "expected a number"},
};

TEST_F(AtmosphereScene, AFieldNoLevelCanUseIsAProblemNamingTheFileAndTheField)
{
    for (const BadField& c : kBadFields)
    {
        SCOPED_TRACE(c.text);
        const LoadResult r = Read(std::string(", ") + c.text);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_THAT(r.problems.front(), HasSubstr("dusk.json"));
        EXPECT_THAT(r.problems.front(), HasSubstr(c.field));
        EXPECT_THAT(r.problems.front(), HasSubstr(c.complaint));
    }
}
} // namespace
