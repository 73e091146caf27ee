// DurableFile: reading, writing and replacing files with plain POSIX calls.
#include "platform/storage/DurableFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace fs = std::filesystem;

int FileDescriptor::Close()
{
    if (m_Fd < 0)
        return 0;
    const int result = ::close(m_Fd);
    m_Fd = -1;
    return result == 0 ? 0 : errno;
}

std::string ErrorText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

fs::path FolderOf(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

int ReadWholeFile(const fs::path& path, std::string& text)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno;
    char buffer[4096];
    for (;;)
    {
        const ssize_t result = ::read(fd.Get(), buffer, sizeof(buffer));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            return errno;
        if (result == 0)
            return 0;
        text.append(buffer, static_cast<std::size_t>(result));
    }
}

int WriteAll(int fd, std::string_view text, std::size_t* written)
{
    std::size_t done = 0;
    int error = 0;
    while (done < text.size())
    {
        const ssize_t result = ::write(fd, text.data() + done, text.size() - done);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
        {
            error = result < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(result);
    }
    if (written)
        *written = done;
    return error;
}

int SyncFolder(const fs::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno;
    if (::fsync(fd.Get()) == 0)
        return 0;
    // NOTE: some file systems cannot sync a folder at all; their renames are as durable as they get.
    return errno == EINVAL ? 0 : errno;
}

namespace
{
// The temporary files' names: "<file>.tmp-" and the six characters mkstemp puts in place of the X's.
constexpr const char* kTemporarySuffix = ".tmp-XXXXXX";

bool IsTemporaryName(const std::string& name, const std::string& fileName)
{
    const std::string prefix = fileName + ".tmp-";
    return name.size() == fileName.size() + std::strlen(kTemporarySuffix) &&
           name.compare(0, prefix.size(), prefix) == 0;
}

int CreateTemporaryFile(std::string& path)
{
    const std::string pattern = path;
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        path = pattern;
    return fd;
}

// Removes the temporary file on every way out of a replace, unless it became the file.
class TemporaryFile
{
public:
    explicit TemporaryFile(std::string path) : m_Path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!m_Path.empty())
            ::unlink(m_Path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return m_Path; }
    void Keep() { m_Path.clear(); }

private:
    std::string m_Path;
};
} // namespace

void RemoveLeftoverTemporaryFiles(const fs::path& file)
{
    const fs::path folder = FolderOf(file);
    const std::string fileName = file.filename().string();
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return; // a missing or unreadable folder holds nothing we can tidy
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing))
        if (IsTemporaryName(entry->d_name, fileName))
            leftovers.emplace_back(entry->d_name);
    ::closedir(listing);

    for (const std::string& name : leftovers)
    {
        const fs::path path = folder / name;
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
}

ReplaceOutcome ReplaceDurably(const fs::path& file, std::string_view text)
{
    const fs::path folder = FolderOf(file);
    std::string temporaryPath = file.string() + kTemporarySuffix;
    int fd = CreateTemporaryFile(temporaryPath);
    // A missing folder, or a file standing where one of its parents belongs: making the folder either
    // fixes it or says exactly what is in the way.
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
    {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return {false, fmt::format("its folder cannot be created ({})", error.message())};
        fd = CreateTemporaryFile(temporaryPath);
    }
    if (fd < 0)
        return {false, fmt::format("a temporary file cannot be created beside it ({})", ErrorText(errno))};

    FileDescriptor temporary(fd);
    TemporaryFile guard(temporaryPath);
    // mkstemp makes the file private to its owner; the stores' files are ordinary files of the user.
    ::fchmod(fd, 0644);
    if (const int error = WriteAll(fd, text))
        return {false, fmt::format("the temporary file cannot be written ({})", ErrorText(error))};
    if (::fsync(fd) != 0)
        return {false, fmt::format("the temporary file cannot be synced to disk ({})", ErrorText(errno))};
    if (const int error = temporary.Close())
        return {false, fmt::format("the temporary file cannot be written ({})", ErrorText(error))};
    if (::rename(guard.Path().c_str(), file.c_str()) != 0)
        return {false, fmt::format("the temporary file cannot replace it ({})", ErrorText(errno))};
    guard.Keep();

    if (const int error = SyncFolder(folder))
        return {true, fmt::format("its folder cannot be synced to disk ({})", ErrorText(error))};
    return {true, {}};
}
} // namespace platform
