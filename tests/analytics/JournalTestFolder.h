// A fresh data folder per test, removed afterwards, and helpers to read what the journals wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace analytics_tests
{
class JournalTestFolder
{
public:
    JournalTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fusebolt-analytics-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder";
        m_Root = pattern;
    }
    ~JournalTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }
    JournalTestFolder(const JournalTestFolder&) = delete;
    JournalTestFolder& operator=(const JournalTestFolder&) = delete;

    const std::filesystem::path& Root() const { return m_Root; }

private:
    std::filesystem::path m_Root;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}
} // namespace analytics_tests
