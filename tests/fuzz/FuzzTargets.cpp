// The fuzz targets: each input goes through the path the game takes with a file from disk. A reader may
// reject any input with problem lines; what it may never do is crash, hang, leak or touch undefined
// behaviour, which the sanitizers and libFuzzer turn into a failure.
#include "tests/fuzz/FuzzTargets.h"

#include "app/session/Replay.h"

#include "game/GameTypes.h"

#include "platform/animation/AnimationController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/gles/UiPictures.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/render/ModelFile.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/ContentPack.h"
#include "platform/scene/SceneFile.h"
#include "platform/storage/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace fusebolt_fuzz
{
namespace
{
namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

std::string Text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Problem lines are the expected outcome of most inputs: keep them off the fuzzer's output.
void Quiet()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::Log::SetSink([](const platform::LogEntry&) {});
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target invariant broken: %s\n", what.c_str());
    std::abort();
}

// A scratch folder of this process, removed when it exits normally (tools/fuzz.sh clears up after libFuzzer,
// which ends its runs without the exit handlers). Never destroyed, so the exit handler can still read it.
// NOTE: named by mkdtemp, not by the process id: under node every process has the same id, and replays of
// several targets run side by side.
const fs::path& Scratch()
{
    static const fs::path* root = []
    {
        std::string pattern = (fs::temp_directory_path() / "fusebolt-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Fail("no scratch folder could be made under " + fs::temp_directory_path().string());
        auto* p = new fs::path(pattern);
        std::atexit(
            []
            {
                std::error_code ignored;
                fs::remove_all(Scratch(), ignored);
            });
        return p;
    }();
    return *root;
}

void WriteFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The whole engine layer on the game's content, with every game type registered, made once per process.
platform::Runtime& GameRuntime()
{
    static std::unique_ptr<platform::Runtime> runtime = []
    {
        Quiet();
        Tandrel::RegisterGameTypes();
        platform::RuntimeConfig config;
        config.seed = 7;
        config.contentRoot = FUSEBOLT_CONTENT_DIR;
        config.dataFolder = Scratch() / "data";
        fs::create_directories(config.dataFolder);
        return std::make_unique<platform::Runtime>(config);
    }();
    return *runtime;
}

// Wakes what a file built, plays a few frames of it, and clears it all away again.
void PlayAndClear(platform::Runtime& runtime, const std::vector<platform::SceneObject*>& roots)
{
    platform::World& world = runtime.GetWorld();
    world.FinishBuild(roots);
    runtime.Tick(kFrame);
    runtime.Tick(kFrame);
    world.ClearScene();
    runtime.Tick(kFrame);
}

// Animation assets are read from a content folder of their own, next to copies of the game's clips.
const fs::path& AnimationContent()
{
    static const fs::path root = []
    {
        fs::path p = Scratch() / "animation-content";
        fs::create_directories(p / "animation" / "controllers");
        fs::copy(fs::path(FUSEBOLT_CONTENT_DIR) / "animation" / "clips", p / "animation" / "clips",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Plays the fuzzed clip in a loop and once through.
        WriteFile(p / "animation" / "controllers" / "FuzzClipPlayer.json", R"({
  "parameters": [{"name": "go", "type": "bool"}],
  "layers": [{"name": "Base", "defaultState": "Loop",
    "states": [{"name": "Loop", "clip": "FuzzClip", "speed": 1.5}, {"name": "Once", "clip": "FuzzClip"}],
    "transitions": [{"from": "Loop", "to": "Once", "duration": 0.1, "conditions": [{"parameter": "go", "is": true}]}]
  }]})");
        return p;
    }();
    return root;
}

// One engine for the animation targets; each input gets a fresh animation system, so nothing is cached.
void PlayController(const std::string& controllerName)
{
    static platform::Engine engine;
    platform::AnimationSystem system(engine, AnimationContent());
    engine.AddSystem(system);
    platform::World& world = engine.GetWorld();
    platform::SceneObject& root = world.CreateObject("Fuzz");
    for (const char* child : {"Body", "Hand", "Armature", "Text"})
        world.CreateObject(child, &root.GetTransform());
    auto& controller = root.AddComponent<platform::AnimationController>();
    controller.SetApplyRootMotion(true);
    controller.SetController(controllerName);
    for (float step : {kFrame, kFrame, 0.5f, 0.0f, 3.0f})
    {
        engine.Tick(step);
        if (const auto* asset = controller.ControllerAsset())
            for (const auto& parameter : asset->Parameters())
            {
                controller.SetBool(parameter.name, true);
                controller.SetFloat(parameter.name, step * 40.0f);
            }
    }
    world.DestroyImmediate(root);
    engine.RemoveSystem(system);
}

// Reads the input as a scene or template file into the game's world: the roots, or nothing when the file
// was rejected. Objects kept across loads by earlier inputs stay; a rejected file adds nothing to them.
std::optional<std::vector<platform::SceneObject*>> ReadFile(const std::uint8_t* data, std::size_t size,
                                                            platform::BuildAs as)
{
    platform::Runtime& runtime = GameRuntime();
    std::vector<std::string> problems;
    platform::Json document = platform::ParseJsonText(Text(data, size), "fuzz.json", problems);
    if (!problems.empty())
        return std::nullopt;
    platform::World& world = runtime.GetWorld();
    const std::size_t before = world.RootObjects().size();
    platform::LoadResult result =
        platform::ReadObjects(world, document, "fuzz.json", as, runtime.content.Sources());
    if (result.Ok())
        return result.roots;
    if (world.RootObjects().size() != before)
        Fail("a file that failed to read left objects behind");
    return std::nullopt;
}
} // namespace

int SceneFile(const std::uint8_t* data, std::size_t size)
{
    if (auto roots = ReadFile(data, size, platform::BuildAs::Scene))
        PlayAndClear(GameRuntime(), *roots);
    return 0;
}

int TemplateFile(const std::uint8_t* data, std::size_t size)
{
    auto roots = ReadFile(data, size, platform::BuildAs::Template);
    if (!roots)
        return 0;
    platform::World& world = GameRuntime().GetWorld();
    // Every root is copied into the scene the way an instance in a level file is, then played.
    std::vector<platform::SceneObject*> copies;
    for (platform::SceneObject* original : *roots)
        copies.push_back(&world.CopyDormant(*original, nullptr));
    PlayAndClear(GameRuntime(), copies);
    for (platform::SceneObject* original : *roots)
        world.DestroyImmediate(*original);
    return 0;
}

int AnimationClip(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    WriteFile(AnimationContent() / "animation" / "clips" / "FuzzClip.json", Text(data, size));
    PlayController("FuzzClipPlayer");
    return 0;
}

int AnimatorController(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    WriteFile(AnimationContent() / "animation" / "controllers" / "Fuzz.json", Text(data, size));
    PlayController("Fuzz");
    return 0;
}

int InputScript(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    // Read as `--input` reads a file: a replay's header, then the script.
    std::vector<std::string> problems;
    std::optional<fusebolt_sim::InputFile> file =
        fusebolt_sim::ParseInputFile(Text(data, size), "fuzz.txt", problems);
    if (!file)
    {
        if (problems.empty())
            Fail("an input file was refused without a problem line");
        return 0;
    }
    if (!problems.empty())
        Fail("an input file was read with problem lines");
    std::optional<platform::InputScript> script = std::move(file->script);
    // What the recorder writes, the player reads back to the same entries; a replay to the same header.
    std::vector<std::string> again;
    std::optional<platform::InputScript> reread =
        platform::InputScript::Parse(script->ToText(), "again.txt", again);
    if (!reread || reread->Entries() != script->Entries())
        Fail("an input script does not read back the same from its own text");
    if (file->header)
    {
        std::optional<fusebolt_sim::InputFile> replay = fusebolt_sim::ParseInputFile(
            fusebolt_sim::ReplayText(*file->header, *script), "again.txt", again);
        if (!replay || !replay->header || !(*replay->header == *file->header) ||
            replay->script.Entries() != script->Entries())
            Fail("a replay does not read back the same from its own text");
    }
    // Played for a few frames, as `--input` does.
    static platform::Engine engine;
    static platform::Input input(engine);
    static bool added = []
    {
        engine.AddSystem(input);
        return true;
    }();
    (void)added;
    platform::InputScriptPlayer player(engine, input, *script);
    engine.AddSystem(player);
    const std::int64_t frames = std::min<std::int64_t>(script->LastFrame(), 32);
    for (std::int64_t f = 0; f <= frames; ++f)
        engine.Tick(kFrame);
    engine.RemoveSystem(player);
    return 0;
}

int SettingsFile(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    const fs::path folder = Scratch() / "settings";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    const fs::path file = folder / "settings.json";
    WriteFile(file, Text(data, size));
    {
        platform::Settings settings(file);
        settings.SetInt("TotalScore",
                        settings.GetInt("TotalScore") / 2 + settings.GetInt("CurenetLevel", 1) % 7);
    }
    // Whatever the store kept or wrote, it opens again with the values it confirmed.
    platform::Settings reopened(file);
    (void)reopened.GetInt("TotalScore");
    return 0;
}

int SoundClip(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    // As the game loads a clip: its headers when the folder is read, the whole of it once a device wants it.
    const fs::path file = Scratch() / "sound" / "Fuzz.ogg";
    WriteFile(file, Text(data, size));
    platform::AudioClip clip;
    std::string error;
    if (!platform::LoadAudioClip(file, clip, error, false))
        return 0;
    if (clip.channels < 1 || clip.channels > 2 || clip.frames < 1 ||
        clip.frames > platform::kClipMaxSeconds * clip.sampleRate)
        Fail("a clip outside the limits was read: " + std::to_string(clip.channels) + " channels, " +
             std::to_string(clip.frames) + " frames at " + std::to_string(clip.sampleRate) + " Hz");
    const int frames = clip.frames;
    const bool decoded = platform::DecodeAudioClip(clip, error);
    if (!clip.IsDecoded() || clip.frames != frames)
        Fail("decoding changed a clip's length or kept its bytes");
    const std::size_t expected =
        decoded ? static_cast<std::size_t>(frames) * static_cast<std::size_t>(clip.channels) : 0;
    if (clip.samples.size() != expected)
        Fail("a decoded clip holds " + std::to_string(clip.samples.size()) + " samples, not " +
             std::to_string(expected));
    return 0;
}

// A UI picture's file, read as the drawer reads one before it makes the texture.
int UiPicture(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    const fs::path file = Scratch() / "pictures" / "fuzz.png";
    WriteFile(file, Text(data, size));
    platform::RgbaPicture picture;
    std::string error;
    if (!platform::ReadPngPicture(file, picture, error))
    {
        if (error.find(file.string()) == std::string::npos)
            Fail("a refused picture's line does not name its file: " + error);
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 || picture.width > platform::kMaxPictureSide ||
        picture.height > platform::kMaxPictureSide ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4 ||
        picture.rgba.size() > platform::kMaxPictureBytes)
        Fail("a picture was read past its caps or with the wrong number of bytes");
    return 0;
}

namespace
{
// One read of a model; whatever the bytes, a refusal is one line naming the file, and a model that reads
// holds together: every index inside its vertices, one normal and colour per vertex, nothing past the caps.
void ReadOneModel(const std::string& bytes)
{
    platform::Model model;
    std::string problem;
    const platform::ModelLimits limits;
    if (!platform::ReadModel(bytes, "fuzz.glb", model, problem, limits))
    {
        if (problem.rfind("fuzz.glb: ", 0) != 0 || problem.find('\n') != std::string::npos)
            Fail("a refused model's line does not name its file on one line: " + problem);
        if (!model.mesh.vertices.empty())
            Fail("a refused model left geometry behind");
        return;
    }
    const platform::Mesh& mesh = model.mesh;
    const std::size_t vertices = mesh.vertices.size();
    if (vertices == 0 || vertices > limits.maxVertices || mesh.TriangleCount() > limits.maxTriangles ||
        mesh.normals.size() != vertices || model.colors.size() != vertices || mesh.indices.size() % 3 != 0)
        Fail("a model was read with its arrays out of step or past its caps");
    for (std::uint32_t index : mesh.indices)
        if (index >= vertices)
            Fail("a model was read with an index past its vertices");
    for (const platform::Vector3& p : mesh.vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            Fail("a model was read with a position that is not a number");
    if (model.skinned)
    {
        if (model.joints.size() != vertices || model.weights.size() != vertices ||
            model.skin.inverseBinds.size() != model.skin.joints.size())
            Fail("a skinned model was read with its skin out of step");
        for (const auto& slots : model.joints)
            for (std::uint16_t j : slots)
                if (j >= model.skin.joints.size())
                    Fail("a skinned model was read with a joint past its skin");
    }
}
} // namespace

// A model file (.glb), as the model library reads one: as it stands, then with its JSON and binary taken
// apart at the input's first zero byte and sealed into a well-formed container, so that the checks behind
// the container's see every mutation of the JSON too.
int ModelFile(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    const std::string bytes = Text(data, size);
    ReadOneModel(bytes);
    const std::size_t split = bytes.find('\0');
    if (bytes.rfind("glTF", 0) == 0 || split == std::string::npos)
        return 0;
    std::string json = bytes.substr(0, split), bin = bytes.substr(split + 1);
    while (json.size() % 4)
        json += ' ';
    while (bin.size() % 4)
        bin += '\0';
    std::string sealed = "glTF";
    auto u32 = [&sealed](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            sealed += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    u32(2);
    u32(static_cast<std::uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534Au);
    sealed += json;
    if (!bin.empty())
    {
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942u);
        sealed += bin;
    }
    ReadOneModel(sealed);
    return 0;
}

// A content pack, as a front-end opens one: as it stands (almost always refused by its checksum), then with
// its body size and checksum put right, so the checks of its strings, entries and documents see every input
// too.
int ContentPackFile(const std::uint8_t* data, std::size_t size)
{
    Quiet();
    constexpr std::size_t kHeader = 32;
    std::string problem;
    if (!platform::ContentPack::FromBytes(Text(data, size), "fuzz.pack", problem) &&
        problem.rfind("fuzz.pack: ", 0))
        Fail("a refused pack's line does not name its file: " + problem);
    if (size < kHeader)
        return 0;
    std::string sealed = Text(data, size);
    const std::uint64_t body = size - kHeader;
    const std::uint64_t sum = platform::ContentPack::Checksum(std::string_view(sealed).substr(kHeader));
    for (std::size_t i = 0; i < 8; ++i)
    {
        sealed[16 + i] = static_cast<char>((body >> (8 * i)) & 0xff);
        sealed[24 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
    }
    auto pack = platform::ContentPack::FromBytes(std::move(sealed), "fuzz.pack", problem);
    if (!pack)
        return 0;
    // An entry reads or is refused in a line naming the pack; written out again (a refused one as null, so
    // the build list still finds every entry), every document reads back the same.
    std::vector<std::pair<std::string, platform::Json>> entries;
    for (const std::string& name : pack->EntryNames())
    {
        platform::Json document;
        if (!pack->Read(name, document, problem) && problem.rfind("fuzz.pack: ", 0) != 0)
            Fail("a refused entry's line does not name its pack: " + problem);
        entries.emplace_back(name, std::move(document));
    }
    auto again =
        platform::ContentPack::FromBytes(platform::ContentPack::Write(entries), "again.pack", problem);
    if (!again)
        Fail("a pack written from a pack's documents is refused: " + problem);
    for (const auto& [name, document] : entries)
    {
        platform::Json back;
        if (!again->Read(name, back, problem) || back.dump() != document.dump())
            Fail("a document does not read back the same from a pack written again: " + name);
    }
    return 0;
}

const std::vector<Target>& Targets()
{
    // Made by tests/fuzz/CMakeLists.txt from tests/fuzz/targets.txt.
    static const std::vector<Target> targets = {
#include "FuzzTargetList.inc"
    };
    return targets;
}
} // namespace fusebolt_fuzz
