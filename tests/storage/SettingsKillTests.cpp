// The store under kills: a child process writes the four progress keys in a loop and is killed at random
// moments; every reopen must find a whole file holding values that were written, with no confirmed write
// lost, and no temporary file may outlive the reopen.
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "tests/storage/StorageTestFolder.h"
#include "tests/support/NodeFileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using platform::LogCapture;
using platform::LogLevel;
using platform::Settings;
using storage_tests::Names;
using storage_tests::StorageTestFolder;

namespace fs = std::filesystem;

constexpr std::array<const char*, 4> kKeys = {"CurenetLevel", "TotalScore", "Level", "LevelFake"};
constexpr int kKills = 300;

// One confirmed write as the child reports it, after SetInt has returned.
struct Confirmed
{
    std::int32_t key;
    std::int32_t value;
};

// The child: reopen the store, then raise the keys by one each, in turn, for ever, reporting each write
// once it is on disk. Every value a key ever holds is one more than its previous one.
[[noreturn]] void WriteForEver(const fs::path& file, int report)
{
    platform::Log::SetSink(nullptr);
    Settings settings(file);
    std::array<std::int32_t, kKeys.size()> next{};
    for (size_t k = 0; k < kKeys.size(); ++k)
        next[k] = settings.GetInt(kKeys[k]) + 1;
    for (size_t k = 0;; k = (k + 1) % kKeys.size())
    {
        settings.SetInt(kKeys[k], next[k]);
        const Confirmed confirmed{static_cast<std::int32_t>(k), next[k]++};
        if (::write(report, &confirmed, sizeof(confirmed)) != static_cast<ssize_t>(sizeof(confirmed)))
            ::_exit(1);
    }
}

class SettingsKillTest : public ::testing::Test
{
protected:
    fs::path File() const { return m_Folder.Root() / "settings.json"; }

    // Starts the writer, kills it after `delay`, and takes in every write it confirmed.
    void KillAWriterAfter(std::chrono::microseconds delay)
    {
        int channel[2];
        ASSERT_EQ(::pipe2(channel, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(channel[0]);
            WriteForEver(File(), channel[1]);
        }
        ::close(channel[1]);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ")";

        Confirmed confirmed{};
        while (::read(channel[0], &confirmed, sizeof(confirmed)) == static_cast<ssize_t>(sizeof(confirmed)))
            m_Confirmed[static_cast<size_t>(confirmed.key)] = confirmed.value;
        ::close(channel[0]);
    }

    bool HasLeftover() const
    {
        for (const std::string& name : Names(m_Folder.Root()))
            if (name != "settings.json")
                return true;
        return false;
    }

    StorageTestFolder m_Folder;
    std::array<std::int32_t, kKeys.size()> m_Confirmed{}; // the last value of each key the writer confirmed
};

TEST_F(SettingsKillTest, EveryReopenAfterAKillFindsAWholeFileWithNoConfirmedWriteLost)
{
    if (fusebolt_test::kNodeFileSystem)
        GTEST_SKIP() << "node (the browser build's tests) cannot start a child process to kill";
    std::mt19937 random(20261224u);
    // From before the first write lands to deep into the loop; fsync makes each write take a while.
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    int killsThatLeftATemporaryFile = 0;

    for (int kill = 0; kill < kKills; ++kill)
    {
        SCOPED_TRACE("kill " + std::to_string(kill));
        KillAWriterAfter(std::chrono::microseconds(delayMicroseconds(random)));
        if (HasLeftover())
            ++killsThatLeftATemporaryFile;

        LogCapture log;
        Settings reopened(File());

        EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
            << "the file is whole: " << testing::PrintToString(log.Messages(LogLevel::Error));
        for (size_t k = 0; k < kKeys.size(); ++k)
        {
            // The write in flight when the kill came may or may not have landed; nothing else may differ.
            const int stored = reopened.GetInt(kKeys[k]);
            EXPECT_TRUE(stored == m_Confirmed[k] || stored == m_Confirmed[k] + 1)
                << kKeys[k] << " reads " << stored << " after " << m_Confirmed[k] << " was confirmed";
            m_Confirmed[k] = stored; // the next writer carries on from what is stored
        }
        const auto names = Names(m_Folder.Root());
        EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"settings.json"})
            << "after the reopen: " << testing::PrintToString(names);
        if (HasFailure())
            break;
    }

    EXPECT_GT(m_Confirmed[0], 10) << "the writer got far enough to be killed mid-loop";
    EXPECT_GT(killsThatLeftATemporaryFile, 0) << "no kill landed inside a write: the test saw nothing";
}
} // namespace
