// Loading the settings file, setting a damaged one aside, and saving through DurableFile's replace, with
// plain POSIX calls so every failure is seen and none throws.
#include "platform/storage/Settings.h"

#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/StoreWrites.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kMaxAsideFiles = 10000;

// "an array", "a string", "null": for lines that say what was found where an integer belongs.
std::string Described(const Json& value)
{
    if (value.is_null())
        return "null";
    return fmt::format("{} {}", value.is_array() || value.is_object() ? "an" : "a", value.type_name());
}

// Says what is wrong with one stored value, or nothing when it is a 32-bit integer.
std::string ValueProblem(const std::string& key, const Json& value)
{
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    bool outOfRange = false;
    if (value.is_number_unsigned())
        outOfRange = value.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax);
    else if (value.is_number_integer())
        outOfRange = value.get<std::int64_t>() < kMin || value.get<std::int64_t>() > kMax;
    else if (value.is_number_float())
    {
        // Integers too long for 64 bits are read as floating point; they are still whole numbers.
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number && (number < kMin || number > kMax))
            return fmt::format("key {} holds {}, outside the 32-bit integer range", Quote(key), value.dump());
        return fmt::format("key {} holds {}, not an integer", Quote(key), value.dump());
    }
    else
        return fmt::format("key {} holds {}, not an integer", Quote(key), Described(value));

    if (outOfRange)
        return fmt::format("key {} holds {}, outside the 32-bit integer range", Quote(key), value.dump());
    return {};
}

// Fills values from the file's text; returns what is wrong with it, or nothing.
std::string ParseValues(const std::string& text, std::map<std::string, int>& values)
{
    if (text.empty())
        return "the file is empty";

    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::exception& error)
    {
        // Drops the library's "[json.exception.parse_error.101] " tag; the rest says where and what.
        std::string message = error.what();
        const auto tagEnd = message.find("] ");
        if (tagEnd != std::string::npos)
            message.erase(0, tagEnd + 2);
        // The message quotes the token the parser stopped at, which may be a whole long string.
        return fmt::format("not valid JSON: {}", Shortened(message, 200));
    }
    if (!root.is_object())
        return fmt::format("holds {} instead of an object of key to integer", Described(root));

    for (const auto& [key, value] : root.items())
    {
        std::string problem = ValueProblem(key, value);
        if (!problem.empty())
            return problem;
        values[key] = static_cast<int>(value.get<std::int64_t>());
    }
    return {};
}
} // namespace

Settings::Settings(std::filesystem::path file, const StoreWrites* writes)
    : m_File(std::move(file)), m_Writes(writes)
{
    RemoveLeftoverTemporaryFiles(m_File);
    Load();
}

int Settings::GetInt(const std::string& key, int defaultValue) const
{
    const auto found = m_Values.find(key);
    return found == m_Values.end() ? defaultValue : found->second;
}

bool Settings::HasKey(const std::string& key) const
{
    return m_Values.count(key) != 0;
}

void Settings::SetInt(const std::string& key, int value)
{
    const auto found = m_Values.find(key);
    if (found != m_Values.end() && found->second == value && m_Saved)
        return; // already on disk

    m_Values[key] = value;
    if (m_KeepFileUntouched)
    {
        m_Saved = false; // reported when the store was loaded
        return;
    }
    Store();
}

void Settings::Store()
{
    if (m_Holds > 0)
    {
        m_HeldChanges = true;
        return;
    }
    m_Saved = Save();
}

void Settings::HoldWrites()
{
    ++m_Holds;
}

void Settings::ReleaseWrites()
{
    if (m_Holds == 0 || --m_Holds > 0)
        return;
    if (!m_HeldChanges)
        return;
    m_HeldChanges = false;
    m_Saved = Save();
}

void Settings::SetInts(const std::vector<std::pair<std::string, int>>& values)
{
    bool changed = false;
    for (const auto& [key, value] : values)
    {
        auto [it, added] = m_Values.try_emplace(key, value);
        changed = changed || added || it->second != value;
        it->second = value;
    }
    if (!changed && m_Saved)
        return; // already on disk
    if (m_KeepFileUntouched)
    {
        m_Saved = false;
        return;
    }
    Store();
}

void Settings::Load()
{
    struct stat info
    {
    };
    if (::stat(m_File.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
            return; // first launch: nothing stored yet
        // What cannot be looked at may hold the player's progress: never write over it.
        RunFromMemory(fmt::format("cannot be reached ({}), so it is left as it is", ErrorText(errno)));
        return;
    }
    if (S_ISDIR(info.st_mode))
    {
        // Not ours to move: a folder may hold anything. Writes report their own failure while it stays.
        Log::Error(
            fmt::format("Settings file \"{}\" is a folder, not a file; settings start empty and cannot be "
                        "saved until it is moved away",
                        m_File.string()));
        return;
    }
    if (!S_ISREG(info.st_mode))
    {
        SetAside("is not a regular file");
        return;
    }

    std::string text;
    if (const int error = ReadWholeFile(m_File, text))
    {
        // Permissions or a failing disk say nothing about what the file holds: it is not corrupt.
        RunFromMemory(fmt::format("cannot be read ({}), so it is left as it is", ErrorText(error)));
        return;
    }
    const std::string problem = ParseValues(text, m_Values);
    if (problem.empty())
        return;
    m_Values.clear();
    SetAside(fmt::format("is corrupt ({})", problem));
}

// Keeps an unusable file for the player (or support) to look at, under a name no earlier one has.
void Settings::SetAside(const std::string& problem)
{
    const fs::path aside = FreeAsideName();
    if (!aside.empty() && ::rename(m_File.c_str(), aside.c_str()) == 0)
    {
        SyncFolder(FolderOf(m_File)); // best effort: losing the move to a power cut only repeats it
        Log::Error(fmt::format("Settings file \"{}\" {}; it was moved to \"{}\" and settings start empty",
                               m_File.string(), problem, aside.string()));
        return;
    }

    const std::string reason = aside.empty() ? "every spare name is taken" : ErrorText(errno);
    RunFromMemory(fmt::format("{}; it cannot be moved aside ({}), so it is left as it is", problem, reason));
}

// Saving would replace the only copy of what the player had, so nothing is written this run.
void Settings::RunFromMemory(const std::string& why)
{
    m_KeepFileUntouched = true;
    m_Saved = false;
    Log::Error(
        fmt::format("Settings file \"{}\" {}; settings start empty and changes are kept for this run only",
                    m_File.string(), why));
}

std::filesystem::path Settings::FreeAsideName() const
{
    for (int number = 1; number <= kMaxAsideFiles; ++number)
    {
        fs::path candidate = m_File;
        candidate += fmt::format(".corrupt-{}", number);
        std::error_code error;
        // symlink_status: a dangling link still holds the name.
        if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found)
            return candidate;
    }
    return {};
}

bool Settings::Save()
{
    ReplaceOutcome outcome;
    try
    {
        const std::string text = Json(m_Values).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        outcome = ReplaceDurably(m_File, text);
    }
    catch (const std::exception& error)
    {
        outcome.problem = error.what();
    }

    if (outcome.problem.empty() || outcome.replaced)
        if (m_Writes)
            m_Writes->Notify(m_File);
    if (outcome.problem.empty())
    {
        m_LastWriteFailure.clear();
        return true;
    }
    ReportWriteFailure(
        outcome.replaced
            ? fmt::format("was saved, but {}; the change may not survive a power loss", outcome.problem)
            : fmt::format("was not saved: {}; the file on disk is left as it was, and "
                          "values set in this run still read back and are saved by the next "
                          "write that succeeds",
                          outcome.problem));
    return false;
}

// One line per kind of failure until a write succeeds again: a folder that stays read-only would otherwise
// repeat the same line on every change.
void Settings::ReportWriteFailure(const std::string& reason)
{
    if (reason == m_LastWriteFailure)
        return;
    m_LastWriteFailure = reason;
    Log::Error(fmt::format("Settings file \"{}\" {}", m_File.string(), reason));
}
} // namespace platform
