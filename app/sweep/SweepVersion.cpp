// SweepVersion: the program's and the content's fingerprints.
#include "app/sweep/SweepVersion.h"

#include "platform/analytics/Sha256.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fusebolt_sim
{
namespace
{
constexpr size_t kDigits = 16;

bool ReadWhole(const std::filesystem::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return false;
    bytes = std::move(text).str();
    return true;
}
} // namespace

std::string ProgramVersion(std::string& error)
{
    std::string bytes;
    if (!ReadWhole("/proc/self/exe", bytes))
        return error = "cannot read the program's own executable (/proc/self/exe)", "";
    return platform::Sha256::HexOf(bytes).substr(0, kDigits);
}

std::string ContentVersion(const std::filesystem::path& root, std::string& error)
{
    std::error_code failure;
    if (!std::filesystem::is_directory(root, failure))
        return error = fmt::format("{}: not a content folder", root.string()), "";
    // The files by their path inside the folder, sorted, so the fingerprint does not hang on the order the
    // file system lists them in.
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    std::filesystem::recursive_directory_iterator walk(root, failure), end;
    for (; !failure && walk != end; walk.increment(failure))
        if (walk->is_regular_file(failure))
            files.emplace_back(std::filesystem::relative(walk->path(), root, failure).generic_string(),
                               walk->path());
    if (failure)
        return error =
                   fmt::format("{}: cannot list the content folder: {}", root.string(), failure.message()),
               "";
    std::sort(files.begin(), files.end());
    // Each file as its name, a zero byte, its length, a zero byte and its bytes: no two different folders
    // run together into the same stream.
    std::string stream;
    for (const auto& [name, path] : files)
    {
        std::string bytes;
        if (!ReadWhole(path, bytes))
            return error = fmt::format("{}: cannot read it", path.string()), "";
        stream += name;
        stream += '\0';
        stream += std::to_string(bytes.size());
        stream += '\0';
        stream += bytes;
    }
    return platform::Sha256::HexOf(stream).substr(0, kDigits);
}
} // namespace fusebolt_sim
