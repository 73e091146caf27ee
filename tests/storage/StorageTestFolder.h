// The storage tests' shared pieces: a temporary folder, file helpers, and a fixture with a settings file of
// its own.
#pragma once

#include "tests/support/TempFolder.h"

#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace storage_tests
{
namespace fs = std::filesystem;
using StorageTestFolder = fusebolt_test::TempFolder;
using fusebolt_test::Names;
using fusebolt_test::ReadFile;
using fusebolt_test::WriteFile;
using platform::LogCapture;
using platform::LogLevel;
using platform::Settings;
using NameList = std::vector<std::string>;

// "settings.json" in a fresh folder of the test's own; Base is ::testing::Test or a TestWithParam.
template <class Base = ::testing::Test> class SettingsFileTest : public Base
{
protected:
    fs::path File() const { return m_Folder.Root() / "settings.json"; }

    StorageTestFolder m_Folder;
};
} // namespace storage_tests
