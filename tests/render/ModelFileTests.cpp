// The model reader: the game's own models read whole and the right way round, broken and hostile files
// refused with a line naming the file and the fault, and renderers that name a model checked at load.
#include "platform/loop/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelFile.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace platform;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace
{
// The build passes the content folder in as a macro, so these tests read the models where the game
// keeps them, not copies.
const fs::path kModels = fs::path(FUSEBOLT_CONTENT_DIR) / "models";

// Lists the .glb files directly inside the models folder; subfolders are not entered. A missing
// folder makes the iterator throw, which fails the calling test.
std::vector<fs::path> CommittedModels()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kModels))
        if (entry.path().extension() == ".glb")
            files.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the test's failures in the same order on
    // different machines.
    std::sort(files.begin(), files.end());
    return files;
}

// Takes a model's name without folder or extension: "Door" reads models/Door.glb. A failed read is
// reported but does not stop the caller, which then goes on with whatever the reader left in the
// model.
Model Load(const std::string& name)
{
    Model model;
    std::string problem;
    EXPECT_TRUE(LoadModelFile(kModels / (name + ".glb"), model, problem)) << problem;
    return model;
}

// Runs over whatever is in the folder, so a newly added model is covered without touching the
// test. An ASSERT that fails here ends the whole test at that file and leaves the later ones
// unchecked, while the EXPECTs let the loop carry on.
TEST(CommittedModelTest, EveryModelReadsWithSoundGeometryFacingOutwards)
{
    const auto files = CommittedModels();
    // Without a floor on the count, an empty or wrong folder would pass, since the loop below
    // would have nothing to check.
    ASSERT_GE(files.size(), 20u);
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        Model model;
        std::string problem;
        ASSERT_TRUE(LoadModelFile(file, model, problem)) << problem;
        EXPECT_EQ(model.name, file.stem().string());
        const Mesh& mesh = model.mesh;
        ASSERT_GT(mesh.TriangleCount(), 0u);
        // Normals and colours run parallel to the vertices and share their indices. These two
        // sizes have to hold before the winding loop looks normals up by vertex index.
        ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
        ASSERT_EQ(model.colors.size(), mesh.vertices.size());
        EXPECT_LE(mesh.TriangleCount(), 3000u) << "low-poly models: a few thousand triangles at most";
        // Flat-shaded: each triangle's winding agrees with its corners' normals, so front faces face out
        // once the reader has turned glTF's axes into ours.
        size_t inward = 0;
        // Three indices make a triangle, so the step is 3 and i names its first corner.
        for (size_t i = 0; i < mesh.indices.size(); i += 3)
        {
            const Vector3 a = mesh.vertices[mesh.indices[i]], b = mesh.vertices[mesh.indices[i + 1]],
                          c = mesh.vertices[mesh.indices[i + 2]];
            const Vector3 face = Vector3::Cross(b - a, c - a);
            // The cross product's length is twice the triangle's area, so the first condition
            // skips slivers whose direction would be rounding noise. One corner's normal is enough
            // because the shading is flat. A negative dot product means the winding and the normal
            // point to opposite sides.
            if (face.SqrMagnitude() > 1e-12f && Vector3::Dot(face, mesh.normals[mesh.indices[i]]) < 0.0f)
                ++inward;
        }
        EXPECT_EQ(inward, 0u);
        // Colours must already be in the 0 to 1 range, and alpha must be exactly 1: no committed
        // model may be see-through.
        for (const Color& c : model.colors)
            ASSERT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a == 1.0f);
    }
}

TEST(CommittedModelTest, ModelsThatTakeAPrimitivesPlaceFitItsSize)
{
    // Fitted to their primitive, so the object's scale in the content shows them at the rules' size.
    const struct
    {
        const char* name;
        // Measured from the centre, so {0.5, 1, 0.5} is a box 1 wide, 2 high and 1 deep.
        Vector3 half; // half the primitive's size
    } cases[] = {
        {"Door", {0.5f, 0.5f, 0.5f}},       {"VaultWall", {0.5f, 0.5f, 0.5f}},
        {"DoorPost", {0.5f, 0.5f, 0.5f}},   {"Dynamite", {0.5f, 1.0f, 0.5f}},
        {"FinishPost", {0.5f, 1.0f, 0.5f}}, {"Mine", {0.5f, 1.0f, 0.5f}},
        {"Rock", {0.5f, 0.5f, 0.5f}},       {"TrackEdge", {0.5f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Model model = Load(c.name);
        const Vector3 lo = model.mesh.boundsMin, hi = model.mesh.boundsMax;
        // Six differences, one per side of the box: positive where the model sticks out, negative
        // where it falls short. The tolerance is 0.24 units. With a half width of 0.5, a model
        // reaching x = 0.6 gives 0.1 and passes, while one reaching only 0.2 gives -0.3 and fails.
        for (float v : {hi.x - c.half.x, hi.y - c.half.y, hi.z - c.half.z, -c.half.x - lo.x, -c.half.y - lo.y,
                        -c.half.z - lo.z})
            EXPECT_NEAR(v, 0.0f, 0.12f * 2.0f) << "the model strays from its primitive's box";
    }
}

// Finds features by height and vertex colour, since the mesh has no named parts, and compares
// their average depth. Repainting the runner or changing its proportions can therefore break this
// test even when it still faces the right way.
TEST(CommittedModelTest, TheRunnerFacesForwardWithItsPackBehindAndIsSkinnedToTheFiguresBones)
{
    const Model runner = Load("Runner");
    // Forward is +z, right is +x: the face (dark eyes high on the head) is in front, the pack behind.
    double eyesZ = 0, eyes = 0, packZ = 0, pack = 0;
    for (size_t i = 0; i < runner.mesh.vertices.size(); ++i)
    {
        const Vector3 p = runner.mesh.vertices[i];
        const Color c = runner.colors[i];
        // Dark vertices in a narrow band at eye height. Blue is left out of the test, so a dark
        // blue counts as well.
        if (p.y > 1.8f && p.y < 1.95f && c.r < 0.15f && c.g < 0.15f)
        {
            eyesZ += p.z;
            ++eyes;
        }
        // The pack is known by its colour, within 0.03 of 0.45 red and 0.33 green, between hip and
        // shoulder height.
        if (p.y > 0.8f && p.y < 1.6f && std::fabs(c.r - 0.45f) < 0.03f && std::fabs(c.g - 0.33f) < 0.03f)
        {
            packZ += p.z;
            ++pack;
        }
    }
    // Both counts are divisors below, and a count of zero would also mean that the colour or
    // height bands no longer match the model.
    ASSERT_GT(eyes, 0);
    ASSERT_GT(pack, 0);
    EXPECT_GT(eyesZ / eyes, 0.15);
    EXPECT_LT(packZ / pack, -0.2);
    EXPECT_NEAR(runner.mesh.boundsMin.y, 0.0f, 0.01f) << "stands on its origin";

    ASSERT_TRUE(runner.skinned);
    std::set<std::string> bones;
    // A skin's joints are indices into the model's nodes, so the bone's name comes from the node.
    // Using a set makes the comparison independent of the order in which the file lists them.
    for (int joint : runner.skin.joints)
        bones.insert(runner.nodes[static_cast<size_t>(joint)].name);
    EXPECT_EQ(bones, (std::set<std::string>{"ArmL", "ArmR", "Body", "Head", "LegL", "LegR"}));
    // Inverse bind matrices pair up with joints by position, and weights with vertices; the
    // lookups below depend on both.
    ASSERT_EQ(runner.skin.inverseBinds.size(), runner.skin.joints.size());
    ASSERT_EQ(runner.weights.size(), runner.mesh.vertices.size());
    // The right arm's bone (at +x, the runner's right) carries the vertices out at +x by the shoulder.
    const int armR = static_cast<int>(
        std::find_if(runner.skin.joints.begin(), runner.skin.joints.end(),
                     [&](int j) { return runner.nodes[static_cast<size_t>(j)].name == "ArmR"; }) -
        runner.skin.joints.begin());
    for (size_t i = 0; i < runner.weights.size(); ++i)
    {
        const auto& w = runner.weights[i];
        // Each vertex has four weights. They must add up to 1, or the skinned vertex would be
        // scaled towards or away from the origin.
        ASSERT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f);
        const Vector3 p = runner.mesh.vertices[i];
        // A box around the upper right arm, far enough out in x to miss the torso.
        if (p.x > 0.33f && p.y > 1.0f && p.y < 1.4f)
        {
            // A vertex's joint number is a position in the skin's joint list, not a node index,
            // which is why armR was worked out as an offset into that list. The arm has to be in
            // the first of the four slots.
            EXPECT_EQ(runner.joints[i][0], armR) << "vertex " << i;
        }
    }
    // The bone's inverse bind matrix takes its pivot (0.38, 1.5, 0) to the origin.
    const auto& m = runner.skin.inverseBinds[static_cast<size_t>(armR)];
    // The matrix is stored column by column, so a row is m[0], m[4], m[8], m[12], the last being
    // the translation. The m[8] term is left out because the pivot's z is 0. For a bone that is
    // only moved, m[12] is -0.38 and the sum is 0.38 - 0.38 = 0.
    EXPECT_NEAR(m[0] * 0.38f + m[4] * 1.5f + m[12], 0.0f, 1e-4f);
    EXPECT_NEAR(m[1] * 0.38f + m[5] * 1.5f + m[13], 0.0f, 1e-4f);
    EXPECT_NEAR(m[2] * 0.38f + m[6] * 1.5f + m[14], 0.0f, 1e-4f);
}

// A small .glb made in the test: one triangle, its JSON open to be broken case by case.
struct Glb
{
    // Kept apart until Bytes() joins them, so a test can spoil the description, the data or both.
    // Nothing keeps the two in step: changing one leaves the other as it was.
    nlohmann::json json;
    std::string bin;

    // Lays out the binary as the views in the JSON describe it: positions at byte 0 (9 floats, 36
    // bytes), normals at 36, indices at 72. The cases that patch bytes directly rely on these
    // offsets.
    static Glb Triangle()
    {
        Glb g;
        const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        // The fourth index is padding: the accessor reads three, 6 bytes, and the extra one brings
        // the data to 36 + 36 + 8 = 80 bytes, the buffer's declared length and a multiple of 4.
        const std::uint16_t indices[] = {0, 1, 2, 0};
        g.bin.append(reinterpret_cast<const char*>(positions), sizeof positions);
        g.bin.append(reinterpret_cast<const char*>(normals), sizeof normals);
        g.bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
        // The red factor 0.2140411 is linear light and corresponds to 0.5 as an sRGB display
        // value, which gives the colour test a round number to expect.
        g.json = nlohmann::json::parse(R"({
          "asset": {"version": "2.0"},
          "scene": 0, "scenes": [{"nodes": [0]}],
          "nodes": [{"mesh": 0, "name": "Tri"}],
          "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
          "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.2140411, 1, 0, 1]}}],
          "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
            {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}],
          "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 36},
            {"buffer": 0, "byteOffset": 36, "byteLength": 36},
            {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
          "buffers": [{"byteLength": 80}]
        })");
        return g;
    }

    // Packs the current JSON and data into the .glb container: a 12-byte header, then a JSON chunk
    // and a binary chunk, each with an 8-byte header of length and type. The lengths are taken
    // from what is packed, so a spoiled case still has a well-formed container and fails for its
    // own fault.
    std::string Bytes() const
    {
        std::string text = json.dump();
        // Chunks must end on a 4-byte boundary. JSON is padded with spaces, which a parser skips,
        // and the binary with zeros.
        while (text.size() % 4)
            text += ' ';
        std::string body = bin;
        while (body.size() % 4)
            body += '\0';
        std::string out = "glTF";
        // Copies the number as it lies in memory, which is the little-endian order the format asks
        // for on a little-endian machine.
        auto u32 = [&out](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        // The total length covers the whole file, this header included, so it can only be written
        // once both chunks have been padded.
        u32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + body.size()));
        u32(static_cast<std::uint32_t>(text.size()));
        u32(0x4E4F534Au);
        out += text;
        u32(static_cast<std::uint32_t>(body.size()));
        u32(0x004E4942u);
        out += body;
        return out;
    }
};

// Split by joint, the runner is six parts, each around its joint where the figure's bone objects stand (so a
// part drawn at its bone's pose is where the bind pose had it), with every triangle in exactly one part.
TEST(CommittedModelTest, TheRunnerSplitsIntoOnePartPerBoneAroundItsJoint)
{
    Model runner = Load("Runner");
    // Fills runner.parts and leaves the whole mesh in place, which the triangle count at the end
    // is compared with.
    SplitIntoParts(runner);
    const std::map<std::string, Vector3> bones = {{"Body", {0, 1.15f, 0}},     {"Head", {0, 1.82f, 0}},
                                                  {"ArmR", {0.38f, 1.5f, 0}},  {"ArmL", {-0.38f, 1.5f, 0}},
                                                  {"LegR", {0.15f, 0.78f, 0}}, {"LegL", {-0.15f, 0.78f, 0}}};
    ASSERT_EQ(runner.parts.size(), bones.size());
    size_t triangles = 0;
    for (const ModelPart& part : runner.parts)
    {
        // Checked first because at() on the next line would throw for a name that is not in the
        // table.
        ASSERT_EQ(bones.count(part.joint), 1u) << part.joint;
        const Vector3 at = bones.at(part.joint);
        EXPECT_NEAR(part.bindPosition.x, at.x, 1e-3f) << part.joint;
        EXPECT_NEAR(part.bindPosition.y, at.y, 1e-3f) << part.joint;
        EXPECT_NEAR(part.bindPosition.z, at.z, 1e-3f) << part.joint;
        const Mesh& mesh = part.geometry.mesh;
        ASSERT_EQ(part.geometry.colors.size(), mesh.vertices.size()) << part.joint;
        // Placed around the joint: the part reaches no farther than a limb's length from it.
        for (const Vector3& v : mesh.vertices)
            EXPECT_LT(v.Magnitude(), 1.0f) << part.joint;
        triangles += mesh.TriangleCount();
    }
    // A triangle put in two parts would raise the sum and a dropped one would lower it.
    EXPECT_EQ(triangles, runner.mesh.TriangleCount());
    // A limb hangs below its joint; the head sits on its own.
    for (const ModelPart& part : runner.parts)
    {
        // rfind with position 0 can only match at the start, so this asks whether the name begins
        // with "Leg" or "Arm".
        const bool limb = part.joint.rfind("Leg", 0) == 0 || part.joint.rfind("Arm", 0) == 0;
        // Reads as "if it is a limb, then it reaches more than 0.4 below its joint"; Body and Head
        // pass without a check.
        EXPECT_TRUE(!limb || part.geometry.mesh.boundsMin.y < -0.4f)
            << part.joint << " hangs below its joint";
    }

    Model plain = Load("Door");
    SplitIntoParts(plain);
    EXPECT_TRUE(plain.parts.empty()) << "a model without a skin is drawn whole";
}

TEST(ModelFileTest, ATriangleReadsInOurAxesWithItsMaterialsColour)
{
    Model model;
    std::string problem;
    ASSERT_TRUE(ReadModel(Glb::Triangle().Bytes(), "tri.glb", model, problem)) << problem;
    ASSERT_EQ(model.mesh.vertices.size(), 3u);
    // x mirrored into our left-handed axes, and the triangle turned over so it still faces its normal.
    EXPECT_FLOAT_EQ(model.mesh.vertices[1].x, -1.0f);
    EXPECT_FLOAT_EQ(model.mesh.normals[0].z, 1.0f);
    const auto& i = model.mesh.indices;
    // Mirroring x moves the corners to (0,0,0), (-1,0,0) and (0,1,0). In the file's order 0, 1, 2
    // their cross product would point to z = -1, against the normal. Only with two indices swapped
    // does it come out at +1.
    const Vector3 face = Vector3::Cross(model.mesh.vertices[i[1]] - model.mesh.vertices[i[0]],
                                        model.mesh.vertices[i[2]] - model.mesh.vertices[i[0]]);
    EXPECT_GT(face.z, 0.0f);
    // glTF's linear colour turned back into the display value the game's colours are written in.
    EXPECT_NEAR(model.colors[0].r, 0.5f, 1e-3f);
    EXPECT_NEAR(model.colors[0].g, 1.0f, 1e-6f);
    EXPECT_FALSE(model.skinned);
}

// Each case spoils one thing in an otherwise good triangle, so the message can be tied to that
// fault. The reader must return false, explain itself in one line that begins with the file's
// name, and leave no vertices behind.
TEST(ModelFileTest, BrokenAndHostileFilesAreOneLineNamingTheFileAndTheFault)
{
    using J = nlohmann::json;
    // Some numbers are chosen for the edge they hit. Four positions need 48 bytes of a 36-byte
    // view. The offset 4294967292 is 4 short of 2^32, so adding 36 in 32 bits would wrap to 32 and
    // seem to fit. Byte 74 is the low byte of the second index, which becomes 9 with only three
    // vertices.
    const struct
    {
        const char* fault;
        std::function<void(Glb&)> spoil;
        const char* says;
    } cases[] = {
        {"accessor past its view", [](Glb& g) { g.json["accessors"][0]["count"] = 4; },
         "accessor out of range"},
        {"view past its buffer", [](Glb& g) { g.json["bufferViews"][1]["byteLength"] = 4000; },
         "accessor out of range"},
        {"huge count", [](Glb& g) { g.json["accessors"][0]["count"] = 4000000000u; }, "out of range"},
        {"huge offset", [](Glb& g) { g.json["accessors"][1]["byteOffset"] = 4294967292u; }, "out of range"},
        {"positions as shorts", [](Glb& g) { g.json["accessors"][0]["componentType"] = 5123; },
         "wrong component type"},
        {"positions as a VEC2", [](Glb& g) { g.json["accessors"][0]["type"] = "VEC2"; }, "the wrong type"},
        {"indices as floats", [](Glb& g) { g.json["accessors"][2]["componentType"] = 5126; },
         "wrong component type"},
        {"index past the vertices", [](Glb& g) { g.bin[74] = 9; }, "past the vertex count 3"},
        {"position not a number",
         [](Glb& g)
         {
             const float nan = std::nanf("");
             // JSON cannot hold a NaN, so it goes straight into the data: byte 4 is the y of the
             // first position, hence "position 0" in the message.
             std::memcpy(&g.bin[4], &nan, 4);
         },
         "position 0 of mesh 0 primitive 0 is not a number"},
        {"no normals", [](Glb& g) { g.json["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); },
         "has no NORMAL"},
        {"lines", [](Glb& g) { g.json["meshes"][0]["primitives"][0]["mode"] = 1; }, "models are triangles"},
        {"missing accessor", [](Glb& g) { g.json["meshes"][0]["primitives"][0]["indices"] = 7; }, "accessor"},
        {"a cycle in the nodes",
         [](Glb& g) { g.json["nodes"] = J::parse(R"([{"mesh": 0, "children": [1]}, {"children": [0]}])"); },
         "a cycle in the nodes"},
        {"its own child", [](Glb& g) { g.json["nodes"] = J::parse(R"([{"mesh": 0, "children": [0]}])"); },
         "a cycle in the nodes"},
        {"child past the nodes", [](Glb& g) { g.json["nodes"][0]["children"] = J::array({5}); },
         "does not have"},
        {"a buffer in another file", [](Glb& g) { g.json["buffers"][0]["uri"] = "../../secret.bin"; },
         "points outside itself"},
        {"a joint past the nodes", [](Glb& g) { g.json["skins"] = J::parse(R"([{"joints": [3]}])"); },
         "joint node 3"},
        {"a skinned mesh without weights",
         [](Glb& g)
         {
             g.json["skins"] = J::parse(R"([{"joints": [0]}])");
             // The skin has to be used by the node that draws the mesh; it is this pairing that
             // makes the missing joints and weights a fault.
             g.json["nodes"][0]["skin"] = 0;
         },
         "no JOINTS_0 and WEIGHTS_0"},
        {"a sparse accessor",
         [](Glb& g)
         {
             g.json["accessors"][0]["sparse"] = J::parse(
                 R"({"count": 1, "indices": {"bufferView": 2, "componentType": 5123}, "values": {"bufferView": 0}})");
         },
         "sparse"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // A fresh copy for each case, so one case's damage does not carry over to the next.
        Glb g = Glb::Triangle();
        c.spoil(g);
        Model model;
        std::string problem;
        EXPECT_FALSE(ReadModel(g.Bytes(), "models/Bad.glb", model, problem));
        EXPECT_THAT(problem, ::testing::StartsWith("models/Bad.glb: "));
        EXPECT_THAT(problem, HasSubstr(c.says));
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        EXPECT_TRUE(model.mesh.vertices.empty());
    }
}

TEST(ModelFileTest, FilesThatAreNotGlbOrPastTheLimitsAreRefused)
{
    std::string problem;
    Model model;
    const std::string triangle = Glb::Triangle().Bytes();
    const struct
    {
        // A std::string, not a char pointer, because .glb data contains zero bytes that would end
        // a C string early.
        std::string bytes;
        // An empty {} keeps the default limits. In the last three cases one limit is set just too
        // low for the triangle: 2 vertices for its 3, 0 nodes for its 1, and 64 bytes for a file
        // whose data alone is 80.
        ModelLimits limits;
        // An empty text matches any message, so the two cut-off files are only required to fail
        // with a line that names the file. The first is cut inside the JSON chunk, the second 8
        // bytes before the end of the data.
        const char* says;
    } cases[] = {
        {"", {}, "not a glTF binary"},
        {"{\"asset\": {\"version\": \"2.0\"}}", {}, "not a glTF binary"},
        {triangle.substr(0, 40), {}, ""},
        {triangle.substr(0, triangle.size() - 8), {}, ""},
        {triangle, ModelLimits{4u << 20, 2, 100, 10}, "too many vertices"},
        {triangle, ModelLimits{4u << 20, 100, 100, 0}, "too many nodes"},
        {triangle, ModelLimits{64, 100, 100, 10}, "more than a model's 64"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.says);
        EXPECT_FALSE(ReadModel(c.bytes, "m.glb", model, problem, c.limits));
        EXPECT_THAT(problem, ::testing::StartsWith("m.glb: "));
        EXPECT_THAT(problem, HasSubstr(c.says));
    }
}

// Joins the scene reader to a real model library over a temporary folder holding one good and one
// broken model, so that a renderer's model name is checked while the scene is read.
class ModelContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRenderTypes();
        // The process id keeps test processes running at the same time out of each other's
        // folders. Tests within one process reuse the name, which works because TearDown removes
        // the folder after each.
        folder = fs::temp_directory_path() / ("fusebolt-model-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::ofstream(folder / "Tri.glb", std::ios::binary) << Glb::Triangle().Bytes();
        // Starts with the right four letters, so it gets past a check of the signature alone and
        // has to be refused for what follows.
        std::ofstream(folder / "Broken.glb", std::ios::binary) << "glTF and then nothing much";
        library = std::make_unique<ModelLibrary>(folder);
        // The check answers with an empty string when the model is usable and with the problem
        // otherwise. It goes through the library, so a model that passes is already loaded and
        // kept when the scene has been read.
        content.SetModelCheck(
            [this](const std::string& name)
            {
                std::string problem;
                return library->Find(name, problem) ? std::string() : problem;
            });
    }
    void TearDown() override { fs::remove_all(folder); }

    // Reads a scene of one box renderer naming the given model. The name is pasted into the JSON
    // unescaped, so it must not contain quotes or backslashes. The objects are read but
    // FinishBuild is not called.
    LoadResult Read(const std::string& model)
    {
        std::vector<std::string> problems;
        const Json doc = ParseJsonText(R"({"objects": [{"id": "thing", "components": [
            {"type": "MeshRenderer", "mesh": "Box", "model": ")" +
                                           model + R"("}]}]})",
                                       "scenes/Test.json", problems);
        // Sources() is how the model check set in SetUp reaches the scene reader.
        return ReadObjects(engine.GetWorld(), doc, "scenes/Test.json", BuildAs::Scene, content.Sources());
    }

    fs::path folder;
    Engine engine;
    // Holds on to the engine's world, so it must be declared after the engine: members are built
    // in this order and destroyed in reverse.
    ContentLibrary content{engine.GetWorld(), {}};
    std::unique_ptr<ModelLibrary> library;
};

// The message has to lead a content author to both ends: the scene that names the model, and the
// model's own fault. "../Tri" is refused for its characters, before it could be used as a path out
// of the folder.
TEST_F(ModelContentTest, ARendererNamingAModelThatIsMissingOrBrokenFailsTheLoadNamingBoth)
{
    const struct
    {
        const char* model;
        const char* says;
    } cases[] = {
        {"Nowhere", "models/Nowhere.glb: no such model"},
        {"Broken", "models/Broken.glb: "},
        {"../Tri", "may hold only letters, digits"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        const LoadResult result = Read(c.model);
        ASSERT_FALSE(result.Ok());
        // One bad name gives one problem, not a second one that follows from the first.
        ASSERT_EQ(result.problems.size(), 1u);
        EXPECT_THAT(result.problems[0], HasSubstr("scenes/Test.json"));
        EXPECT_THAT(result.problems[0], HasSubstr(c.says));
    }
}

TEST_F(ModelContentTest, ARendererNamingAModelDrawsItsGeometryOnceFound)
{
    const LoadResult result = Read("Tri");
    ASSERT_TRUE(result.Ok()) << ::testing::PrintToString(result.problems);
    const auto* renderer = result.roots[0]->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->ModelName(), "Tri");
    // A box has 24 vertices, not 8, because each of its six faces has four corners of its own.
    EXPECT_EQ(renderer->GetMesh().vertices.size(), 24u) << "the box until the model is looked up";
    std::string problem;
    // Loading the scene only checks the name; the renderer draws the model's three vertices once
    // it has been handed over here.
    renderer->SetModel(library->Find("Tri", problem));
    EXPECT_EQ(renderer->GetMesh().vertices.size(), 3u);
    // Found once and kept: the same model every time.
    EXPECT_EQ(library->Find("Tri", problem), renderer->GetModel());
    // The check during the load and the two lookups above all asked for "Tri", yet the library
    // holds a single model.
    EXPECT_EQ(library->Count(), 1);
}
} // namespace
