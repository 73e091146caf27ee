// Finding and making the data folder: explicit folder, XDG_DATA_HOME, HOME, and folders that cannot be made.
#include "platform/storage/DataDirectory.h"

#include "platform/log/Log.h"
#include "tests/storage/StorageTestFolder.h"
#include "tests/support/NodeFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace
{
using platform::DataDirectory;
using platform::LogCapture;
using platform::LogLevel;
using storage_tests::StorageTestFolder;
using storage_tests::WriteFile;

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts the old value back afterwards.
class ScopedVariable
{
public:
    // The old value is copied before Set runs, because the pointer from getenv may not survive a
    // later setenv. The name is kept only as a pointer, so it must outlive this object; the tests
    // pass literals.
    ScopedVariable(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        Set(value);
    }
    // An empty m_Old means the variable did not exist, so it is unset again and not left as an
    // empty string.
    ~ScopedVariable() { Set(m_Old ? m_Old->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly while another guard still needs
    // its own value in place.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Null removes the variable while "" sets it to an empty value. The DataHomeUnset and
    // DataHomeEmpty cases depend on that difference.
    void Set(const char* value)
    {
        if (value)
            ::setenv(m_Name, value, 1);
        else
            ::unsetenv(m_Name);
    }

    const char* m_Name;
    std::optional<std::string> m_Old;
};

struct EnvironmentCase
{
    // Used as the test name's suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* dataHome; // nullptr: unset
    const char* home;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it, failures would print the raw bytes of the struct.
void PrintTo(const EnvironmentCase& tested, std::ostream* out)
{
    *out << tested.name;
}

// Only an absolute XDG_DATA_HOME is used. When it is unset, empty or relative, the result comes
// from HOME with .local/share added, and "fusebolt" is appended either way.
const EnvironmentCase kEnvironmentCases[] = {
    {"DataHomeSet", "/srv/player/data", "/home/player", "/srv/player/data/fusebolt"},
    {"DataHomeUnset", nullptr, "/home/player", "/home/player/.local/share/fusebolt"},
    {"DataHomeEmpty", "", "/home/player", "/home/player/.local/share/fusebolt"},
    {"DataHomeRelative", "relative/data", "/home/player", "/home/player/.local/share/fusebolt"},
};

class DataDirectoryEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase>
{
};

TEST_P(DataDirectoryEnvironmentTest, ResolvesFromTheEnvironment)
{
    // Both variables are fixed in each case, so the result does not depend on the environment of
    // the machine running the test.
    ScopedVariable dataHome("XDG_DATA_HOME", GetParam().dataHome);
    ScopedVariable home("HOME", GetParam().home);

    EXPECT_EQ(DataDirectory::Resolve(), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Environments, DataDirectoryEnvironmentTest, ::testing::ValuesIn(kEnvironmentCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(DataDirectoryTest, ExplicitFolderWinsAndIsMadeAbsolute)
{
    // Gives the explicit folder a rival: if the argument were ignored, the result would be
    // /srv/player/data/fusebolt.
    ScopedVariable dataHome("XDG_DATA_HOME", "/srv/player/data");

    // An explicit folder is taken as given, with no "fusebolt" added. Paths compare by their text,
    // so the second check also requires "saves/.." to be folded away, not merely to lead to the
    // same place.
    EXPECT_EQ(DataDirectory::Resolve("/tmp/run-7/data"), fs::path("/tmp/run-7/data"));
    EXPECT_EQ(DataDirectory::Resolve("saves/../data"), fs::current_path() / "data");
}

// Without HOME the account's own home folder is used; whatever is found, the folder is never relative.
TEST(DataDirectoryTest, WithoutHomeFallsBackToTheAccountOrNothing)
{
    ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
    ScopedVariable home("HOME", nullptr);

    const fs::path folder = DataDirectory::Resolve();

    // An empty path is an accepted outcome here, since the account may have no home folder to
    // offer; only a path that was found is checked further.
    if (!folder.empty())
    {
        EXPECT_TRUE(folder.is_absolute()) << folder;
        EXPECT_EQ(folder.filename(), "fusebolt");
    }
}

TEST(DataDirectoryTest, CreateMakesTheFolderWithItsParents)
{
    StorageTestFolder root;
    ScopedVariable dataHome("XDG_DATA_HOME", (root.Root() / "share").c_str());
    LogCapture log;

    const DataDirectory::Prepared fromEnvironment = DataDirectory::Create();
    const DataDirectory::Prepared explicitFolder = DataDirectory::Create(root.Root() / "a" / "b");
    // Asks for the same folder a second time, when it already exists, to show that this counts as
    // ready and not as an error.
    const DataDirectory::Prepared again = DataDirectory::Create(root.Root() / "a" / "b");

    EXPECT_TRUE(fromEnvironment.IsReady()) << fromEnvironment.error;
    EXPECT_EQ(fromEnvironment.folder, root.Root() / "share" / "fusebolt");
    EXPECT_TRUE(fs::is_directory(fromEnvironment.folder));
    EXPECT_TRUE(explicitFolder.IsReady()) << explicitFolder.error;
    EXPECT_TRUE(fs::is_directory(root.Root() / "a" / "b"));
    EXPECT_TRUE(again.IsReady()) << "an existing folder is fine";
    EXPECT_TRUE(log.Entries().empty());
}

struct BlockedCase
{
    const char* name;
    const char* blocker;   // a regular file planted under the root
    const char* requested; // the folder asked for, under the root
};

void PrintTo(const BlockedCase& tested, std::ostream* out)
{
    *out << tested.name;
}

// In the first case a file stands where the parent should be, so blocker/data cannot be made
// beneath it. In the second the file occupies the requested path itself.
const BlockedCase kBlockedCases[] = {
    {"ParentIsAFile", "blocker", "blocker/data"},
    {"FolderIsAFile", "data", "data"},
};

class DataDirectoryBlockedTest : public ::testing::TestWithParam<BlockedCase>
{
};

TEST_P(DataDirectoryBlockedTest, FailureNamesTheFolderAndIsLoggedOnce)
{
    StorageTestFolder root;
    WriteFile(root.Root() / GetParam().blocker, "not a folder");
    const fs::path requested = root.Root() / GetParam().requested;
    LogCapture log;

    const DataDirectory::Prepared prepared = DataDirectory::Create(requested);

    EXPECT_FALSE(prepared.IsReady());
    // The folder is filled in even on failure, so a caller can still tell which path was tried.
    EXPECT_EQ(prepared.folder, requested);
    EXPECT_NE(prepared.error.find("\"" + requested.string() + "\""), std::string::npos) << prepared.error;
    // libc++ under node reports a file in the folder's place as EEXIST.
    const bool saysWhy =
        prepared.error.find("Not a directory") != std::string::npos ||
        (fusebolt_test::kNodeFileSystem && prepared.error.find("File exists") != std::string::npos);
    EXPECT_TRUE(saysWhy) << prepared.error;
    const auto errors = log.Messages(LogLevel::Error);
    // Asserted and not just expected, because the next line reads errors[0]. That line holds the
    // log and the returned error to the same text.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], prepared.error);
}

INSTANTIATE_TEST_SUITE_P(Folders, DataDirectoryBlockedTest, ::testing::ValuesIn(kBlockedCases),
                         [](const auto& tested) { return std::string(tested.param.name); });
} // namespace
