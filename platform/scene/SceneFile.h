// Scene and template files: reading them into dormant objects (checking everything) and writing them back.
//
// A file is {"objects": [ ... ]}. Each object has an "id" unique in the file and optionally "name", "tag",
// "active", "parent" (an id), "position", "rotation" (Euler degrees), "scale" and "components"
// ([{"type": "Name", "enabled": true, "<field>": value, ...}]). An object may instead be a template
// instance: "template": "Name", with the same keys as overrides ("components" entries merge into the
// template's component of that type, or add one) and "children": {"<inner id>": { same keys }}.
// Objects of a template instance are known in the file as "<instance id>.<inner id>".
// References: "#id", "#id/Type", "#id/Type[1]" (the second of that type), "@Template", "@Template/Type",
// "$Resource".
#pragma once

#include "platform/object/Serialization.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class World;
class SceneObject;
class Asset;

struct LoadResult
{
    std::vector<SceneObject*> roots; // top-level objects, in file order; empty on failure
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};

// Where "@Template" and "$Resource" references are looked up.
struct ReferenceSources
{
    std::function<SceneObject*(const std::string& name, std::vector<std::string>& problems)> findTemplate;
    std::function<Asset*(const std::string& name, std::vector<std::string>& problems)> findResource;
    // Says what is wrong with a model a renderer names ("" when the content holds it and it reads);
    // without it model names are taken as they stand.
    std::function<std::string(const std::string& name)> checkModel;
};

// Reads JSON text or a file; never throws. Problems are "file: json.path: what was wrong".
Json ParseJsonFile(const std::filesystem::path& file, std::vector<std::string>& problems);
Json ParseJsonText(const std::string& text, const std::string& fileName, std::vector<std::string>& problems);
// What the JSON library (or anything else a reader threw) says went wrong, fit for a problem line: the text
// it quotes from the file is cut like any other value.
std::string JsonErrorText(const std::exception& error);

enum class BuildAs
{
    Scene,   // dormant scene objects: wake them with World::FinishBuild
    Template // template storage: never active, copied by Instantiate
};

// Builds the file's objects. On any problem nothing is left behind in the world.
LoadResult ReadObjects(World& world, const Json& document, const std::string& fileName, BuildAs as,
                       const ReferenceSources& sources);

// The same read a slice at a time, for a scene built ahead while another plays: the same objects, made in
// the same order, as ReadObjects makes them. `document` must outlive it.
class SlicedRead
{
public:
    SlicedRead(World& world, const Json& document, const std::string& fileName, BuildAs as,
               ReferenceSources sources);
    ~SlicedRead();
    SlicedRead(const SlicedRead&) = delete;
    SlicedRead& operator=(const SlicedRead&) = delete;

    // Reads on, creating or filling in up to `objects` more objects; true once all of the file is read.
    bool Advance(int objects);
    bool Done() const;
    // Reads whatever is left, then gives the result as ReadObjects would.
    LoadResult Finish();

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// Writes the trees under `roots` as a scene file (template instances are written out in full).
Json WriteObjects(const std::vector<SceneObject*>& roots);

// Resolves one reference text against the file's objects and the sources; "" on success.
struct IdTable;
} // namespace platform
