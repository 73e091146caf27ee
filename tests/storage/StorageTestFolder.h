// The storage tests' temporary folder and file helpers: the shared ones.
#pragma once

#include "tests/support/TempFolder.h"

namespace storage_tests
{
using StorageTestFolder = fusebolt_test::TempFolder;
using fusebolt_test::Names;
using fusebolt_test::ReadFile;
using fusebolt_test::WriteFile;
} // namespace storage_tests
