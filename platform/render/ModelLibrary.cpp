// ModelLibrary: reading models by name, once each.
#include "platform/render/ModelLibrary.h"

#include <algorithm>
#include <cctype>

namespace platform
{
namespace
{
// Dots and slashes are refused, so a name like "../x" cannot lead out of the folder. The cast
// matters because isalnum is undefined for negative char values.
bool IsSafeName(const std::string& name)
{
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(),
                       [](char c)
                       { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}
} // namespace

ModelLibrary::ModelLibrary(std::filesystem::path folder, std::string shownFolder)
    : m_Folder(std::move(folder)), m_ShownFolder(std::move(shownFolder))
{
}

const Model* ModelLibrary::Find(const std::string& name, std::string& problem)
{
    if (!IsSafeName(name))
    {
        problem = "model name \"" + name.substr(0, 64) + "\" may hold only letters, digits, _ and -";
        return nullptr;
    }
    // A failed read keeps its entry too, so later calls repeat the stored problem line without
    // trying the file again.
    auto [it, added] = m_Entries.try_emplace(name);
    Entry& entry = it->second;
    if (added)
    {
        const std::filesystem::path file = m_Folder / (name + ".glb");
        const std::string shown = m_ShownFolder + "/" + name + ".glb";
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            entry.problem = shown + ": no such model";
        else
        {
            auto model = std::make_unique<Model>();
            if (LoadModelFile(file, *model, entry.problem, shown))
            {
                // The model and its parts draw on one counter: a first model with three parts
                // takes 0, its parts 1 to 3, the next model 4. Numbering follows the split, which
                // rebuilds the parts.
                model->index = m_Count++;
                SplitIntoParts(*model);
                for (ModelPart& part : model->parts)
                    part.geometry.index = m_Count++;
                entry.model = std::move(model);
            }
        }
    }
    // On success `problem` stays as the caller passed it.
    if (!entry.model)
        problem = entry.problem;
    return entry.model.get();
}
} // namespace platform
