// DataFolder: a fresh, empty data folder for one benchmark run, removed with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fusebolt_bench
{
struct DataFolder
{
    std::filesystem::path path;
    DataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fusebolt-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~DataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::filesystem::path& Root() const { return path; }
};
} // namespace fusebolt_bench
