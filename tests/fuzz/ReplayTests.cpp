// Every input a fuzzer once crashed on, kept under regressions/<target>/, replayed through the same entry
// function in the ordinary build; and each target fed the game's own files, so a target that breaks on
// good content is caught here before a fuzzing run would stumble on it.
#include "tests/fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

namespace fusebolt_fuzz
{
void PrintTo(const Target& target, std::ostream* os)
{
    *os << target.name;
}
} // namespace fusebolt_fuzz

namespace
{
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesUnder(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != "README.md")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void Feed(const fusebolt_fuzz::Target& target, const std::vector<fs::path>& files)
{
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        std::vector<std::uint8_t> bytes = Bytes(file);
        EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
    }
}

const fusebolt_fuzz::Target& Named(const std::string& name)
{
    for (const auto& t : fusebolt_fuzz::Targets())
        if (t.name == name)
            return t;
    throw std::runtime_error("no fuzz target " + name);
}

class Replay : public ::testing::TestWithParam<fusebolt_fuzz::Target>
{
};

TEST_P(Replay, KeptCrashInputsNoLongerCrash)
{
    Feed(GetParam(), FilesUnder(fs::path(FUSEBOLT_FUZZ_DIR) / "regressions" / GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(fusebolt_fuzz::Targets()),
                         [](const ::testing::TestParamInfo<fusebolt_fuzz::Target>& target)
                         { return std::string(target.param.name); });

TEST(FuzzSeeds, TheGamesOwnFilesPassThroughTheirTargets)
{
    const fs::path content = FUSEBOLT_CONTENT_DIR;
    Feed(Named("scene"), FilesUnder(content / "scenes"));
    Feed(Named("template"), FilesUnder(content / "templates"));
    Feed(Named("clip"), FilesUnder(content / "animation" / "clips"));
    Feed(Named("controller"), FilesUnder(content / "animation" / "controllers"));
    Feed(Named("sound"), FilesUnder(content / "audio"));
    Feed(Named("picture"), FilesUnder(content / "sprites"));
}
} // namespace
