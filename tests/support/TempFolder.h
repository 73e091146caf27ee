// A fresh folder under the system's temporary folder, removed when the test is done.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace fusebolt_test
{
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device rd;
        m_Path = std::filesystem::temp_directory_path() /
                 ("fusebolt-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};
} // namespace fusebolt_test
