// ContentLibrary: templates (content/templates/<Name>.json) and named resources
// (content/resources/<Name>.json), loaded on first use and kept for the life of the world. Installs itself as
// the world's ContentLibrary service while it lives, so components can load resources by name.
// Where the documents come from: a content folder that holds a pack (ContentPack::kFileName) is read from
// the pack alone, in one read when the library is made; one without it is read from its JSON files.
#pragma once

#include "platform/scene/ContentPack.h"
#include "platform/scene/SceneFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform
{
class World;
class Asset;

class ContentLibrary
{
public:
    ContentLibrary(World& world, std::filesystem::path contentRoot);
    ~ContentLibrary();

    const std::filesystem::path& Root() const { return m_Root; }
    // The pack the content comes from, or null when it comes from JSON files (or the pack was refused).
    const ContentPack* Pack() const { return m_Pack.get(); }

    // The template's root object, or null with the problems found.
    SceneObject* Template(const std::string& name, std::vector<std::string>& problems);
    // A named resource, or null with the problems found.
    Asset* Resource(const std::string& name, std::vector<std::string>& problems);
    template <class T> T* Resource(const std::string& name)
    {
        std::vector<std::string> problems;
        return dynamic_cast<T*>(Resource(name, problems));
    }

    // Names in data files pick a file inside the content folder and nothing else: letters, digits, _ and -.
    static bool IsSafeName(const std::string& name);

    // Sources for reading files that refer to templates and resources.
    ReferenceSources Sources();
    // How the sources check the models that renderers name (ReferenceSources::checkModel); unset, names
    // are taken as they stand.
    void SetModelCheck(std::function<std::string(const std::string& name)> check)
    {
        m_ModelCheck = std::move(check);
    }

    // A content file (a path inside the content folder) as parsed JSON, read and parsed on first use and
    // kept: a level change builds its scene from the kept document instead of reading the file again.
    // Null with the problems when the file cannot be read or parsed; such a file is tried again next time.
    const Json* ParsedFile(const std::filesystem::path& relative, std::vector<std::string>& problems);
    // A content file's document, read afresh (from the pack or the file); null JSON with the problems when it
    // cannot be read.
    Json ReadDocument(const std::filesystem::path& relative, std::vector<std::string>& problems) const;
    // Whether the content holds the file.
    bool HasDocument(const std::filesystem::path& relative) const;
    // How problem lines name a content file: its path, or the pack's followed by the entry.
    std::string DocumentName(const std::filesystem::path& relative) const;

private:
    World& m_World;
    std::filesystem::path m_Root;
    std::unique_ptr<ContentPack> m_Pack;
    std::function<std::string(const std::string& name)> m_ModelCheck;
    std::string m_PackProblem; // why the folder's pack was refused; every read then reports it
    std::unordered_map<std::string, Ref<SceneObject>> m_Templates;
    std::unordered_map<std::string, std::unique_ptr<Asset>> m_Resources;
    std::set<std::string> m_Loading; // names being read now, to catch templates that contain themselves
    std::vector<std::string> m_LoadingResources; // resources resolving their references now, outermost first
    std::unordered_map<std::string, std::unique_ptr<const Json>> m_Parsed; // by generic path
};
} // namespace platform
