// ModelLibrary: the content's models (content/models/<Name>.glb), each read on first use and kept while the
// library lives. The content library makes one for its folder and offers it to the world as a service; mesh
// renderers that name a model ("model": "Runner") are drawn with it.
//
// A name picks a file inside the models folder and nothing else (letters, digits, _ and -). A file that
// cannot be used is reported once, by its problem line, and its renderers are drawn as their primitive.
#pragma once

#include "platform/render/Model.h"
#include "platform/render/ModelFile.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform
{
class ModelLibrary
{
public:
    static constexpr const char* kFolder = "models";

    // `folder` holds the .glb files; `shownFolder` is how problem lines name it ("models" inside the
    // content).
    explicit ModelLibrary(std::filesystem::path folder, std::string shownFolder = kFolder);

    // The model, read now if it was not yet; null with the problem line when there is no such model or its
    // file cannot be used (the same line every time).
    const Model* Find(const std::string& name, std::string& problem);
    // How many models were read so far (each has Model::index below that).
    int Count() const { return m_Count; }

private:
    struct Entry
    {
        std::unique_ptr<Model> model; // null when the file could not be used
        std::string problem;
    };

    std::filesystem::path m_Folder;
    std::string m_ShownFolder;
    std::map<std::string, Entry> m_Entries;
    int m_Count = 0;
};
} // namespace platform
