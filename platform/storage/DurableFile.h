// DurableFile: the plain POSIX pieces that every store which must not lose a write is built from (the
// settings, the analytics journals, the sweep's results), so that every failure is seen, none throws, and
// each is said once.
//
// A durable replace writes a temporary file beside the target ("<file>.tmp-XXXXXX", private to this
// process), syncs it, renames it over the target and syncs the folder that holds both names; until the
// rename the old file stays as it was, and a crash at any point leaves either the old file or the new one,
// never a mix. A replace cut short by a kill leaves its temporary file behind, which
// RemoveLeftoverTemporaryFiles tidies the next time the store opens.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{
// Owns a file descriptor and closes it on every way out.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_Fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_Fd; }
    // Returns 0 or the error; a delayed write error can first show up here.
    int Close();

private:
    int m_Fd;
};

// The C library's words for an errno value.
std::string ErrorText(int error);

// The folder a file's name lives in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

// Reads the whole file into `text` (appending). Returns 0 or the error.
int ReadWholeFile(const std::filesystem::path& path, std::string& text);

// Writes all of `text`, going on after short writes and interruptions. Returns 0 or the error (EIO when the
// descriptor takes nothing); `written`, when given, says how many bytes got out either way.
int WriteAll(int fd, std::string_view text, std::size_t* written = nullptr);

// Syncs a folder, which a new or renamed name needs before it is durable. Returns 0 or the error; a file
// system that cannot sync folders at all counts as synced, since its renames are as durable as they get.
int SyncFolder(const std::filesystem::path& folder);

struct ReplaceOutcome
{
    bool replaced = false; // the new contents took the old file's place
    std::string problem;   // empty when everything, folder sync included, succeeded; else what failed, why
};

// Replaces `file` with `text` durably (see the top of this file), making its folder when it is missing.
ReplaceOutcome ReplaceDurably(const std::filesystem::path& file, std::string_view text);

// Removes the temporary files that replaces of `file` cut short left behind: only regular files with
// exactly those names, never what a link points at.
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& file);
} // namespace platform
