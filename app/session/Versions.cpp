// Versions: the program's and the content's.
#include "app/session/Versions.h"

#include "app/session/ProgramVersion.h"

#include "platform/analytics/Sha256.h"
#include "platform/storage/DurableFile.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fusebolt_sim
{
namespace
{
// Gives short strings that tell whether two runs used the same program and content. ContentVersion
// hashes content.pack when there is one, and otherwise a listing of the files below the root. On
// failure it returns "" and sets `error`, which it leaves untouched on success.
constexpr std::size_t kVersionDigits = 16;
} // namespace

std::string ProgramVersion()
{
    return FUSEBOLT_PROGRAM_VERSION;
}

std::string ContentVersion(const std::filesystem::path& contentRoot, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path pack = contentRoot / "content.pack";
    if (std::filesystem::is_regular_file(pack, ec))
    {
        std::string bytes;
        if (platform::ReadWholeFile(pack, bytes) != 0)
        {
            error = pack.generic_string() + ": cannot be read";
            return {};
        }
        return platform::Sha256::HexOf(bytes).substr(0, kVersionDigits);
    }
    // A folder of JSON files: every file's path and digest, in path order.
    if (!std::filesystem::is_directory(contentRoot, ec))
    {
        error = contentRoot.generic_string() + ": is not a content folder";
        return {};
    }
    std::vector<std::filesystem::path> files;
    // The error_code forms don't throw; a failure ends the loop and is checked below, so a listing
    // cut short is not hashed.
    for (auto it = std::filesystem::recursive_directory_iterator(contentRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    if (ec)
    {
        error = contentRoot.generic_string() + ": cannot be listed (" + ec.message() + ")";
        return {};
    }
    // Directory iteration has no fixed order, and the same files must give the same digest.
    std::sort(files.begin(), files.end());
    std::string digests;
    for (const std::filesystem::path& file : files)
    {
        std::string bytes;
        if (platform::ReadWholeFile(file, bytes) != 0)
        {
            error = file.generic_string() + ": cannot be read";
            return {};
        }
        // Relative paths with forward slashes keep the folder's own location out of the version,
        // while renaming a file inside it changes the version.
        digests += file.lexically_relative(contentRoot).generic_string() + " " +
                   platform::Sha256::HexOf(bytes) + "\n";
    }
    return platform::Sha256::HexOf(digests).substr(0, kVersionDigits);
}
} // namespace fusebolt_sim
