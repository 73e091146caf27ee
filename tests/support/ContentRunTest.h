// ContentRunTest: a fixture for whole headless runs through the real content, each in a data folder of its
// own, with the debug lines kept quiet.
#pragma once

#include "tests/support/TempFolder.h"

#include "app/session/SimSession.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace fusebolt_test
{
class ContentRunTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::Log::SetDebugEnabled(false); }
    void TearDown() override { platform::Log::SetDebugEnabled(true); }

    // One level of the real content, at most two minutes of play, in this test's data folder.
    fusebolt_sim::SimConfig Config(int level, std::uint64_t seed)
    {
        fusebolt_sim::SimConfig config;
        config.level = level;
        config.seed = seed;
        config.dataFolder = data.Root();
        config.contentRoot = FUSEBOLT_CONTENT_DIR;
        config.maxFrames = 60 * 120;
        return config;
    }

    TempFolder data;
};
} // namespace fusebolt_test
