// fusebolt-pack CONTENT OUT: reads every JSON file of the content folder CONTENT (checking that each parses)
// and writes OUT/content.pack; the folder's other files (sounds, sprites, models) are copied beside it, so
// OUT is a content folder of its own that front-ends load in one read. OUT is made afresh each time.
#include "platform/scene/ContentPack.h"
#include "platform/scene/SceneFile.h"
#include "platform/storage/DurableFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* kUsage =
    "usage: fusebolt-pack CONTENT_DIR OUT_DIR\n"
    "Exit codes: 0 written, 1 a file cannot be read or written, 2 a mistake on the command line.\n";

// The content folder's files by their paths inside it, in name order; the README stays with the source.
std::vector<fs::path> ContentFiles(const fs::path& root, std::error_code& error)
{
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename() != "README.md")
            files.push_back(it->path().lexically_relative(root));
    std::sort(files.begin(), files.end());
    return files;
}

bool CopyFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (!error)
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        std::fprintf(stderr, "fusebolt-pack: %s: cannot be copied to %s: %s\n", from.generic_string().c_str(),
                     to.generic_string().c_str(), error.message().c_str());
    return !error;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path content = argv[1];
    const fs::path out = argv[2];
    std::error_code error;
    // OUT is emptied first: it must not be, or hold, the content it is made from.
    const fs::path source = fs::weakly_canonical(content, error);
    const fs::path target = fs::weakly_canonical(out, error);
    const auto mismatch = std::mismatch(target.begin(), target.end(), source.begin(), source.end());
    if (error || mismatch.first == target.end())
    {
        std::fprintf(stderr, "fusebolt-pack: %s: the output folder may not hold the content folder %s\n",
                     out.generic_string().c_str(), content.generic_string().c_str());
        return 2;
    }
    const std::vector<fs::path> files = ContentFiles(content, error);
    if (error)
    {
        std::fprintf(stderr, "fusebolt-pack: %s: cannot be read: %s\n", content.generic_string().c_str(),
                     error.message().c_str());
        return 1;
    }

    std::vector<std::pair<std::string, platform::Json>> documents;
    std::vector<fs::path> others;
    std::vector<std::string> problems;
    for (const fs::path& file : files)
    {
        if (file.extension() != ".json")
        {
            others.push_back(file);
            continue;
        }
        platform::Json document = platform::ParseJsonFile(content / file, problems);
        documents.emplace_back(file.generic_string(), std::move(document));
    }
    for (const std::string& problem : problems)
        std::fprintf(stderr, "fusebolt-pack: %s\n", problem.c_str());
    if (!problems.empty())
        return 1;

    // What an earlier content held and this one does not must not linger in the folder.
    fs::remove_all(out, error);
    bool copied = true;
    for (const fs::path& file : others)
        copied = CopyFile(content / file, out / file) && copied;
    if (!copied)
        return 1;
    const fs::path pack = out / platform::ContentPack::kFileName;
    const platform::ReplaceOutcome written =
        platform::ReplaceDurably(pack, platform::ContentPack::Write(documents));
    if (!written.replaced)
    {
        std::fprintf(stderr, "fusebolt-pack: %s: cannot be written: %s\n", pack.generic_string().c_str(),
                     written.problem.c_str());
        return 1;
    }
    std::printf("fusebolt-pack: %zu documents into %s, %zu other files beside it\n", documents.size(),
                pack.generic_string().c_str(), others.size());
    return 0;
}
