// Appending to a journal file with plain POSIX calls, so every failure is seen and none throws.
#include "platform/analytics/JournalFile.h"

#include "platform/log/Log.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/StoreWrites.h"

#include <fmt/format.h>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
JournalFile::JournalFile(std::filesystem::path folder, std::string fileName, Durability durability,
                         const StoreWrites* writes)
    : m_Folder(std::move(folder)), m_Path(m_Folder / fileName), m_Durability(durability), m_Writes(writes)
{
}

std::size_t JournalFile::Append(std::string_view text)
{
    if (text.empty())
        return 0;

    // Opened per append: nothing stays open between reports, and a folder removed or restored while the
    // game runs is picked up at the next append.
    FileDescriptor fd(OpenForAppend());
    if (fd.Get() < 0)
        return 0;
    if (!EndPreviousTornLine(fd.Get()))
        return 0;

    const std::size_t written = WriteAll(fd.Get(), text);
    if (written > 0 && m_Writes)
        m_Writes->Notify(m_Path);
    if (written < text.size())
        return written;

    if (m_Durability == Durability::Synced)
    {
        // NOTE: a failed sync leaves the bytes in the file, so they count as written; offering them again
        // would only duplicate lines.
        if (::fsync(fd.Get()) != 0)
        {
            Report(Failure::Sync, errno);
            return written;
        }
        if (!SyncFolder())
            return written;
    }

    m_Reported.fill(false);
    return written;
}

int JournalFile::OpenForAppend()
{
    const int flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC;
    int fd = ::open(m_Path.c_str(), flags, 0644);
    if (fd >= 0)
        return fd;
    if (errno != ENOENT && errno != ENOTDIR)
    {
        Report(Failure::Open, errno);
        return -1;
    }

    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    if (error)
    {
        Report(Failure::CreateFolder, error.value());
        return -1;
    }
    fd = ::open(m_Path.c_str(), flags, 0644);
    if (fd < 0)
        Report(Failure::Open, errno);
    return fd;
}

// A run that died in the middle of a write can leave a last line without its end; starting our lines on a
// fresh line keeps them readable.
bool JournalFile::EndPreviousTornLine(int fd)
{
    if (m_TailChecked)
        return true;

    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    {
        char last = '\n';
        if (::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n' && WriteAll(fd, "\n") != 1)
            return false;
    }
    m_TailChecked = true;
    return true;
}

std::size_t JournalFile::WriteAll(int fd, std::string_view text)
{
    std::size_t written = 0;
    if (const int error = platform::WriteAll(fd, text, &written))
        Report(Failure::Write, error);
    return written;
}

// A new file is only durable once its folder entry is too; once per client is enough.
bool JournalFile::SyncFolder()
{
    if (m_FolderSynced)
        return true;
    if (const int error = platform::SyncFolder(m_Folder))
    {
        Report(Failure::Sync, error);
        return false;
    }
    m_FolderSynced = true;
    return true;
}

void JournalFile::Report(Failure failure, int error)
{
    const auto index = static_cast<std::size_t>(failure);
    if (m_Reported[index])
        return;
    m_Reported[index] = true;

    const char* what = "cannot be synced to disk";
    const char* consequence = "its lines are written but may not survive a power loss";
    if (failure != Failure::Sync)
    {
        consequence = "its lines are kept in memory and written at the next try";
        what = failure == Failure::CreateFolder ? "cannot create its folder"
               : failure == Failure::Open       ? "cannot be opened"
                                                : "cannot be written";
    }
    Log::Error(fmt::format("Analytics journal \"{}\" {} ({}); {}", m_Path.string(), what, ErrorText(error),
                           consequence));
}
} // namespace platform
