// Where the game keeps the player's files: the user's data folder, or one a front-end names.
#pragma once

#include <filesystem>
#include <string>

namespace platform
{
class DataDirectory
{
public:
    static constexpr const char* kFolderName = "fusebolt";

    struct Prepared
    {
        std::filesystem::path folder; // the resolved folder; empty when none could be resolved
        std::string error;            // empty when the folder exists and is a folder

        bool IsReady() const { return error.empty(); }
    };

    // The explicit folder (made absolute) when one is given, else $XDG_DATA_HOME/fusebolt when XDG_DATA_HOME
    // is set and absolute, else $HOME/.local/share/fusebolt (the account's home folder when HOME is
    // unusable). Empty when no home folder can be found at all.
    static std::filesystem::path Resolve(const std::filesystem::path& explicitFolder = {});

    // Resolves the folder and creates it with its parents. On failure the error says which folder and why,
    // and is also written as one error line.
    static Prepared Create(const std::filesystem::path& explicitFolder = {});
};
} // namespace platform
