// Versions: the program's and the content's.
#include "app/session/Versions.h"

#include "app/session/ProgramVersion.h"

#include "platform/analytics/Sha256.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fusebolt_sim
{
namespace
{
constexpr std::size_t kVersionDigits = 16;

bool ReadBytes(const std::filesystem::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return !in.bad();
}
} // namespace

std::string ProgramVersion()
{
    return FUSEBOLT_PROGRAM_VERSION;
}

std::string ContentVersion(const std::filesystem::path& contentRoot, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path pack = contentRoot / "content.pack";
    std::string bytes;
    if (std::filesystem::is_regular_file(pack, ec))
    {
        if (!ReadBytes(pack, bytes))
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
    for (auto it = std::filesystem::recursive_directory_iterator(contentRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    if (ec)
    {
        error = contentRoot.generic_string() + ": cannot be listed (" + ec.message() + ")";
        return {};
    }
    std::sort(files.begin(), files.end());
    std::string digests;
    for (const std::filesystem::path& file : files)
    {
        if (!ReadBytes(file, bytes))
        {
            error = file.generic_string() + ": cannot be read";
            return {};
        }
        digests += file.lexically_relative(contentRoot).generic_string() + " " +
                   platform::Sha256::HexOf(bytes) + "\n";
    }
    return platform::Sha256::HexOf(digests).substr(0, kVersionDigits);
}
} // namespace fusebolt_sim
