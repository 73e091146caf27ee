// Stored integer settings: one JSON file of key → 32-bit integer, written to disk before each change returns.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
class StoreWrites;

// Reads and writes are synchronous and main-thread only; a value written reads back at once.
//
// The file is loaded when the store is made. A missing file is an empty store. A corrupt file (bad JSON,
// not an object, a value that is not a 32-bit integer) is moved aside beside it as "<name>.corrupt-N",
// reported once with one error line, and the store starts empty. A file that cannot be read (permissions,
// a disk error) may be whole: it is reported and left as it is, and the store runs from memory for the
// rest of the run without ever writing over it. Temporary files that earlier writes left behind (a crash
// or a kill mid-write) are removed.
//
// Every SetInt rewrites the whole file through a temporary file in the same folder (written, synced,
// renamed over the old one, folder synced), so a crash or power loss leaves either the old file or the new
// one. A write that fails leaves the old file as it was, is reported with one error line (once until a
// write succeeds again) and keeps the value in memory: it reads back for the rest of the run, and the next
// write that succeeds stores it too.
class Settings
{
public:
    // `writes`, when given, is told of every write that reaches the file.
    explicit Settings(std::filesystem::path file, const StoreWrites* writes = nullptr);

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The stored value, or defaultValue when the key has never been written.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // Never throws; see the class comment for what happens when the file cannot be written.
    void SetInt(const std::string& key, int value);
    // Several values at once, as SetInt of each in order would leave them, with one write of the file (a
    // first launch setting up every key pays for one durable write, not one a key).
    void SetInts(const std::vector<std::pair<std::string, int>>& values);
    bool HasKey(const std::string& key) const;
    // Every stored value, in key order.
    const std::map<std::string, int>& Values() const { return m_Values; }

    // While held (calls nest), changes read back at once but reach the file only when the last hold is let
    // go, in one write: a scene whose components set up several keys as it wakes pays for one durable
    // write. A failure of that write is reported as any other.
    void HoldWrites();
    void ReleaseWrites();
    // Holds writes for its lifetime; a null store holds nothing.
    class WriteHold
    {
    public:
        explicit WriteHold(Settings* settings) : m_Settings(settings)
        {
            if (m_Settings)
                m_Settings->HoldWrites();
        }
        ~WriteHold()
        {
            if (m_Settings)
                m_Settings->ReleaseWrites();
        }
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;

    private:
        Settings* m_Settings;
    };

    const std::filesystem::path& File() const { return m_File; }
    // False while the file lags behind the values in memory (the last write failed).
    bool IsSaved() const { return m_Saved; }

private:
    void Load();
    void SetAside(const std::string& problem);
    void RunFromMemory(const std::string& why);
    std::filesystem::path FreeAsideName() const;
    bool Save();
    void Store(); // Save now, or when the last hold goes
    void ReportWriteFailure(const std::string& reason);

    std::filesystem::path m_File;
    const StoreWrites* m_Writes = nullptr;
    std::map<std::string, int> m_Values; // sorted, so the file's key order never depends on write order
    bool m_Saved = true;
    std::string m_LastWriteFailure; // the failure already reported; empty once a write succeeds
    // Set when the file could not be read, or was corrupt and could not be moved aside: writing would
    // replace it, so values stay in memory.
    bool m_KeepFileUntouched = false;
    int m_Holds = 0;
    bool m_HeldChanges = false; // changes made while held, not yet in the file
};
} // namespace platform
