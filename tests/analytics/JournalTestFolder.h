// The analytics tests' data folder and file helpers: the shared ones.
#pragma once

#include "tests/support/TempFolder.h"

namespace analytics_tests
{
using JournalTestFolder = fusebolt_test::TempFolder;
using fusebolt_test::ReadFile;
using fusebolt_test::ReadLines;
using fusebolt_test::WriteFile;
} // namespace analytics_tests
