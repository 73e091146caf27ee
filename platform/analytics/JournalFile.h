// An append-only JSON Lines file in the data folder: creates the folder, reports failures once, never throws.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{
class StoreWrites;

class JournalFile
{
public:
    enum class Durability
    {
        Written, // handed to the system: survives the game crashing, not a power loss
        Synced   // also forced to the storage device (fsync) before Append returns
    };

    // `writes`, when given, is told of every append that reaches the file.
    JournalFile(std::filesystem::path folder, std::string fileName, Durability durability,
                const StoreWrites* writes = nullptr);

    // Appends the bytes at the end of the file, creating the folder and the file when missing.
    // Returns how many leading bytes reached the file: all of them on success, fewer when a step failed,
    // in which case the caller keeps the rest and offers it again later. Each kind of failure is logged
    // once, naming the file, until an append succeeds again.
    std::size_t Append(std::string_view text);

    const std::filesystem::path& Path() const { return m_Path; }

private:
    enum class Failure
    {
        CreateFolder,
        Open,
        Write,
        Sync,
        Count
    };

    int OpenForAppend();
    bool EndPreviousTornLine(int fd);
    std::size_t WriteAll(int fd, std::string_view text);
    bool SyncFolder();
    void Report(Failure failure, int error);

    std::filesystem::path m_Folder;
    std::filesystem::path m_Path;
    Durability m_Durability;
    const StoreWrites* m_Writes = nullptr;
    std::array<bool, static_cast<std::size_t>(Failure::Count)> m_Reported{};
    bool m_TailChecked = false;  // the file's last line was checked for a crash-torn end
    bool m_FolderSynced = false; // the folder entry of the file is on the device
};
} // namespace platform
