// The store under kills: a child process writes the four progress keys in a loop and is killed at random
// moments; every reopen must find a whole file holding values that were written, with no confirmed write
// lost, and no temporary file may outlive the reopen.
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "tests/storage/StorageTestFolder.h"
#include "tests/support/NodeFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Ready: the kill's delay counts from here, not from the fork, which a loaded machine may take long over.
    const Confirmed ready{-1, 0};
    if (::write(report, &ready, sizeof(ready)) != static_cast<ssize_t>(sizeof(ready)))
        ::_exit(1);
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
        Confirmed ready{};
        const bool started = ::read(channel[0], &ready, sizeof(ready)) == static_cast<ssize_t>(sizeof(ready));
        if (started)
            std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started && ready.key == -1) << "the writer never opened the store";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ")";

        Confirmed confirmed{};
        while (::read(channel[0], &confirmed, sizeof(confirmed)) == static_cast<ssize_t>(sizeof(confirmed)))
            m_Confirmed[static_cast<size_t>(confirmed.key)] = confirmed.value;
        ::close(channel[0]);
    }

    // What one durable write costs here, measured in a folder of its own.
    std::chrono::microseconds TimeOfOneWrite() const
    {
        constexpr int kWrites = 10;
        const fs::path scratch = m_Folder.Root() / "timing";
        fs::create_directories(scratch);
        const auto start = std::chrono::steady_clock::now();
        {
            Settings settings(scratch / "settings.json");
            for (int i = 1; i <= kWrites; ++i)
                settings.SetInt("Level", i);
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        fs::remove_all(scratch);
        return std::chrono::duration_cast<std::chrono::microseconds>(spent) / kWrites;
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
    // Kills land anywhere from before the first write to a few writes in, whatever one write costs on this
    // disk (two syncs: milliseconds on a real disk, microseconds in memory).
    const auto writeTime = TimeOfOneWrite();
    const auto longest = std::max<std::chrono::microseconds>(writeTime * 2, std::chrono::milliseconds(2));
    std::mt19937 random(20261224u);
    std::uniform_int_distribution<long long> delayMicroseconds(0, longest.count());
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

    // Every key starts at 0 and each write raises one by one, so the values add up to the writes that landed.
    long long writes = 0;
    for (std::int32_t value : m_Confirmed)
        writes += value;
    RecordProperty("microsecondsPerWrite", static_cast<int>(writeTime.count()));
    RecordProperty("writes", static_cast<int>(writes));
    RecordProperty("killsThatLeftATemporaryFile", killsThatLeftATemporaryFile);
    EXPECT_GT(writes, kKills / 10) << "the writer got far enough to be killed mid-loop";
    EXPECT_GT(killsThatLeftATemporaryFile, 0) << "no kill landed inside a write: the test saw nothing";
}
} // namespace
