// Walking the game's real content for the content tests: the files under content/, the objects of a loaded
// scene, and the templates a scene names.
#pragma once

#include "tests/support/Harness.h"

#include "platform/object/Component.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/scene/SceneFile.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fusebolt_test
{
inline const std::filesystem::path kContent = FUSEBOLT_CONTENT_DIR;
inline constexpr int kLevelCount = 4;

// The names (file stems) of the JSON files in a content subfolder, sorted.
inline std::vector<std::string> ContentNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / folder))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline platform::Json ReadContentJson(const std::filesystem::path& relative)
{
    std::vector<std::string> problems;
    platform::Json j = platform::ParseJsonFile(kContent / relative, problems);
    for (const auto& p : problems)
        ADD_FAILURE() << p;
    return j;
}

// Every object of the trees under `roots`, inactive ones included, parents before children.
inline void Walk(platform::SceneObject& object, const std::function<void(platform::SceneObject&)>& visit)
{
    visit(object);
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Walk(object.Child(i), visit);
}

inline std::vector<platform::SceneObject*> AllObjects(platform::World& world)
{
    std::vector<platform::SceneObject*> out;
    for (platform::SceneObject* root : world.RootObjects())
        Walk(*root, [&](platform::SceneObject& o) { out.push_back(&o); });
    return out;
}

// The components of a type (by its registered name) on the objects, in walk order.
inline std::vector<platform::Component*> ComponentsNamed(const std::vector<platform::SceneObject*>& objects,
                                                         const std::string& typeName)
{
    std::vector<platform::Component*> out;
    for (platform::SceneObject* o : objects)
        for (const auto& c : o->Components())
            if (c->Type().name == typeName)
                out.push_back(c.get());
    return out;
}

// Every "@Template" reference and "template" instance in a JSON document.
inline void CollectTemplateNames(const platform::Json& j, std::set<std::string>& out)
{
    if (j.is_string())
    {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.size() > 1 && s[0] == '@')
            out.insert(s.substr(1, s.find('/') == std::string::npos ? std::string::npos : s.find('/') - 1));
        return;
    }
    if (j.is_object())
    {
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            if (it.key() == "template" && it->is_string())
                out.insert(it->get<std::string>());
            CollectTemplateNames(it.value(), out);
        }
        return;
    }
    if (j.is_array())
        for (const auto& e : j)
            CollectTemplateNames(e, out);
}

// The ObjectSpawner list names used in a document.
inline void CollectSpawnerTypes(const platform::Json& j, std::set<std::string>& out)
{
    if (j.is_object())
    {
        if (j.contains("type") && j["type"] == "ObjectSpawner" && j.contains("Type") && j["Type"].is_string())
            out.insert(j["Type"].get<std::string>());
        for (const auto& e : j)
            CollectSpawnerTypes(e, out);
    }
    else if (j.is_array())
        for (const auto& e : j)
            CollectSpawnerTypes(e, out);
}

// Every template a level can bring into play: the ones its file names, the catalogue lists its spawners
// pick from, and, transitively, the ones those templates name.
inline std::set<std::string> TemplatesOfLevel(int level)
{
    platform::Json scene = ReadContentJson("scenes/Level" + std::to_string(level) + ".json");
    std::set<std::string> names;
    CollectTemplateNames(scene, names);
    std::set<std::string> lists;
    CollectSpawnerTypes(scene, lists);
    platform::Json catalogue = ReadContentJson("resources/Objects.json");
    for (const auto& list : catalogue["fields"]["objectList"])
        if (lists.count(list["name"].get<std::string>()))
            CollectTemplateNames(list["objects"], names);
    std::set<std::string> done;
    while (done.size() < names.size())
        for (const std::string& name : std::set<std::string>(names))
            if (done.insert(name).second)
                CollectTemplateNames(ReadContentJson("templates/" + name + ".json"), names);
    return names;
}
} // namespace fusebolt_test
