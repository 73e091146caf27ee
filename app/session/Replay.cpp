// Replay: the header of a replay file, the versions it is checked against, and the folder it plays on.
#include "app/session/Replay.h"

#include "platform/analytics/Sha256.h"
#include "platform/log/Excerpt.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Settings.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>

namespace fusebolt_sim
{
namespace
{
using platform::Quote;

// Writes a recorded run as text, reads it back, and readies a data folder for playing it.
// ParseInputFile splits the text into lines, gives each header line to ReadHeaderLine, then hands
// the remaining entries to the input script's parser; text that does not open with a replay line
// goes to that parser whole. Problems are gathered in the caller's list, so one read can report
// several. VersionMismatch and the two folder functions are separate steps for the caller: parsing
// neither compares versions nor touches settings.
constexpr int kFormat = 1;

// Cuts the line at the first '#', then splits on white space: "level 3 # start" gives "level" and
// "3". A blank or comment-only line gives an empty list, which the parser skips.
std::vector<std::string> Words(std::string_view line)
{
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size())
    {
        // The cast matters: isspace is undefined for a negative char, which a UTF-8 byte can be.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i > start)
            out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

// True only when the whole text is one number that fits Int. from_chars skips no spaces and takes
// no "+", and the check against the end refuses "12x", where it would stop after 12. A minus sign
// is refused for unsigned types.
template <class Int> bool ReadInt(const std::string& text, Int& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ReadHex(const std::string& text, std::uint64_t& out)
{
    // The fixed length makes a shortened hash an error instead of a smaller number. A "0x" prefix
    // fails as well, since reading stops at the x, before the end.
    if (text.size() != 16)
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, 16);
    return ec == std::errc() && ptr == end;
}

// Mirrors the rules of Words: a key with a space would come back as two words, and one with '#'
// would be cut short there.
bool IsOneWord(const std::string& text)
{
    return !text.empty() &&
           std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '#' || std::isspace(static_cast<unsigned char>(c)); });
}

// Reads one header line into `header`; "" or what is wrong with it. `seen` holds the keys read so far.
std::string ReadHeaderLine(const std::vector<std::string>& words, ReplayHeader& header,
                           std::set<std::string>& seen)
{
    // Needs at least one word; ParseInputFile skips empty lines before calling.
    const std::string& key = words[0];
    const auto wants = [&](std::size_t count, const char* usage) -> std::string
    {
        if (words.size() != count)
            return fmt::format("expected \"{}\"", usage);
        return {};
    };
    // Settings are handled ahead of the other keys because the line may occur many times, once per
    // setting name, while `seen` allows each of the others once.
    if (key == "setting")
    {
        if (auto usage = wants(3, "setting <key> <whole number>"); !usage.empty())
            return usage;
        int value = 0;
        if (!ReadInt(words[2], value))
            return fmt::format("setting {} has the value {}, not a whole number from {} to {}",
                               Quote(words[1]), Quote(words[2]), INT_MIN, INT_MAX);
        // emplace leaves an existing entry alone, so a repeated name is reported and the first
        // value stays.
        if (!header.settings.emplace(words[1], value).second)
            return fmt::format("setting {} is given twice", Quote(words[1]));
        return {};
    }
    static const std::set<std::string> kKeys = {"program", "content", "level", "seed",
                                                "levels",  "frames",  "pose"};
    if (!kKeys.count(key))
        return fmt::format("unknown replay header line {} (expected program, content, level, seed, levels, "
                           "frames, pose, setting or the first \"frame\" line)",
                           Quote(key));
    // The key is marked as seen before its value is checked, so a second line with the same key is
    // a repeat even if the first was malformed.
    if (!seen.insert(key).second)
        return fmt::format("\"{}\" is given twice", key);
    if (words.size() != 2)
        return fmt::format("expected \"{} <value>\"", key);
    const std::string& value = words[1];
    if (key == "program")
        header.program = value;
    else if (key == "content")
        header.content = value;
    else if (key == "level")
    {
        // The number goes straight into the header, even one out of range such as 1001. That does
        // no harm, because the reported problem makes ParseInputFile drop the whole header.
        if (!ReadInt(value, header.level) || header.level < 0 || header.level > 1000)
            return fmt::format("level {} is not a build index from 0 to 1000", Quote(value));
    }
    else if (key == "seed")
    {
        // The seed is unsigned, so "-1" already fails in ReadInt; the second test keeps it within
        // the signed 64-bit range.
        if (!ReadInt(value, header.seed) || header.seed > static_cast<std::uint64_t>(INT64_MAX))
            return fmt::format("seed {} is not a whole number from 0 to {}", Quote(value), INT64_MAX);
    }
    else if (key == "levels")
    {
        if (!ReadInt(value, header.levels) || header.levels < 1 || header.levels > 1000)
            return fmt::format("levels {} is not a whole number from 1 to 1000", Quote(value));
    }
    else if (key == "frames")
    {
        if (!ReadInt(value, header.frames) || header.frames < 1 || header.frames > 100000000)
            return fmt::format("frames {} is not a whole number from 1 to 100000000", Quote(value));
    }
    else
    {
        std::uint64_t pose = 0;
        if (!ReadHex(value, pose))
            return fmt::format("pose {} is not 16 hex digits", Quote(value));
        header.pose = pose;
    }
    return {};
}
} // namespace

std::string PoseHex(std::uint64_t hash)
{
    // Padding with zeros is needed for reading back: 0x1f becomes 000000000000001f, the 16 digits
    // that ReadHex insists on.
    return fmt::format("{:016x}", hash);
}

std::string ReplayText(const ReplayHeader& header, const platform::InputScript& script)
{
    std::string text =
        "# Fusebolt replay: fusebolt --input FILE watches it, fusebolt-sim --input FILE reports it\n";
    text += fmt::format("replay {}\nprogram {}\ncontent {}\nlevel {}\nseed {}\nlevels {}\nframes {}\n",
                        header.format, header.program, header.content, header.level, header.seed,
                        header.levels, header.frames);
    if (header.pose)
        text += "pose " + PoseHex(*header.pose) + "\n";
    // The map is sorted by key, so equal settings give the same lines in the same order.
    for (const auto& [key, value] : header.settings)
        if (IsOneWord(key))
            text += fmt::format("setting {} {}\n", key, value);
    if (!header.summary.empty())
    {
        // A line break inside the summary would end the comment, and the rest would be read as a
        // header line.
        std::string summary = header.summary;
        std::replace(summary.begin(), summary.end(), '\n', ' ');
        text += "# " + summary + "\n";
    }
    // The script's own text, without its first line (the plain script's comment).
    std::string entries = script.ToText();
    // Finding a line break first also proves that the text is not empty before entries[0] is read.
    if (std::size_t firstLine = entries.find('\n'); firstLine != std::string::npos && entries[0] == '#')
        entries.erase(0, firstLine + 1);
    return text + entries;
}

std::optional<InputFile> ParseInputFile(const std::string& text, const std::string& sourceName,
                                        std::vector<std::string>& problems)
{
    // The header's lines are read here and blanked out of the text the script reader gets, which so counts
    // its lines as the file does.
    InputFile file;
    // The copy is the one that gets blanked; `text` stays whole because the line views point into
    // it and a plain script is parsed from it.
    std::string entries = text;
    // The caller's list may already hold problems from elsewhere, so failure is judged by growth
    // from this count, not by the list being empty.
    const std::size_t problemsBefore = problems.size();
    std::set<std::string> seen;
    int lineNumber = 0;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        const std::size_t lineStart = start;
        // When the last line has no line break, this passes the end of the text by one, which
        // still ends the loop.
        start = end + 1;
        ++lineNumber;
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        // Everything from here on belongs to the script and stays unblanked, so a header line
        // placed after the first frame line is left for the script parser to judge.
        if (words[0] == "frame")
            break;
        const std::string where = sourceName + ":" + std::to_string(lineNumber) + ": ";
        if (first)
        {
            first = false;
            if (words[0] != "replay")
                return [&]() -> std::optional<InputFile>
                {
                    // A plain input script.
                    auto script = platform::InputScript::Parse(text, sourceName, problems);
                    if (!script)
                        return std::nullopt;
                    return InputFile{std::nullopt, std::move(*script)};
                }();
            // The header exists before its format is checked, so with a wrong format the later
            // lines can still be read and their problems reported in the same pass.
            file.header.emplace();
            if (words.size() != 2 || !ReadInt(words[1], file.header->format))
                problems.push_back(where + "expected \"replay <format>\"");
            else if (file.header->format != kFormat)
                problems.push_back(where + fmt::format("replay format {} is not one this program reads (it "
                                                       "reads format {})",
                                                       file.header->format, kFormat));
        }
        else if (std::string error = ReadHeaderLine(words, *file.header, seen); !error.empty())
            problems.push_back(where + error);
        std::fill(entries.begin() + static_cast<std::ptrdiff_t>(lineStart),
                  entries.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    }
    // Also reached when the first entry is a frame line, as the loop then stops before any header
    // is made.
    if (!file.header)
    {
        // Nothing but comments and blank lines: an empty plain script.
        auto script = platform::InputScript::Parse(text, sourceName, problems);
        if (!script)
            return std::nullopt;
        return InputFile{std::nullopt, std::move(*script)};
    }
    // Looked at only while this file has no problem so far, and the first missing key ends the
    // search by adding one. `pose` is not in the list because a replay may leave it out.
    for (const char* key : {"program", "content", "level", "seed", "levels", "frames"})
        if (!seen.count(key) && problems.size() == problemsBefore)
            problems.push_back(sourceName + ":" + std::to_string(lineNumber) +
                               fmt::format(": the replay's header has no \"{}\" line", key));
    auto script = platform::InputScript::Parse(entries, sourceName, problems);
    // A script that parsed well is still refused if the header had a problem; a replay is never
    // returned half read.
    if (problems.size() != problemsBefore || !script)
        return std::nullopt;
    file.script = std::move(*script);
    // Input at the last frame itself is fine: with 3120 frames, an entry at 3120 passes and one at
    // 3121 is refused.
    if (file.script.LastFrame() > file.header->frames)
    {
        problems.push_back(sourceName +
                           fmt::format(": the replay has input at frame {}, after its last frame {}",
                                       file.script.LastFrame(), file.header->frames));
        return std::nullopt;
    }
    return file;
}

std::optional<InputFile> LoadInputFile(const std::filesystem::path& file, std::vector<std::string>& problems)
{
    std::error_code ec;
    // With the error code overload a missing path does not throw; it counts as no directory and
    // fails at the read below.
    if (std::filesystem::is_directory(file, ec))
    {
        problems.push_back(file.generic_string() + ": is a directory, not an input script");
        return std::nullopt;
    }
    std::string text;
    if (platform::ReadWholeFile(file, text) != 0)
    {
        problems.push_back(file.generic_string() + ": cannot be opened");
        return std::nullopt;
    }
    return ParseInputFile(text, file.generic_string(), problems);
}

std::string VersionMismatch(const ReplayHeader& header, const std::string& sourceName,
                            const std::string& program, const std::string& content)
{
    std::vector<std::string> differences;
    if (header.program != program)
        differences.push_back(
            fmt::format("program version {} (this program is {})", header.program, program));
    if (header.content != content)
        differences.push_back(
            fmt::format("content version {} (this content is {})", header.content, content));
    if (differences.empty())
        return {};
    std::string line = sourceName + ": the replay was played with another ";
    // With both versions different the line reads "another program version A (this program is B)
    // and another content version C (this content is D)".
    for (std::size_t i = 0; i < differences.size(); ++i)
        line += (i ? " and another " : "") + differences[i];
    return line + "; it would not play the same here";
}

bool PrepareReplayFolder(const ReplayHeader& header, const std::filesystem::path& folder, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path settingsFile = folder / "settings.json";
    // Checked before anything is written, so settings already in the folder are left as they were.
    if (std::filesystem::exists(settingsFile, ec))
    {
        error = folder.generic_string() +
                ": holds settings already; a replay plays on a data folder of its own (leave --data-dir out, "
                "or name an empty folder)";
        return false;
    }
    // With no settings to hold, no file is written and the folder stays as it is.
    if (header.settings.empty())
        return true;
    platform::Settings settings(settingsFile);
    std::vector<std::pair<std::string, int>> values(header.settings.begin(), header.settings.end());
    settings.SetInts(values);
    if (!settings.IsSaved())
    {
        error = settingsFile.generic_string() + ": the replay's settings cannot be written";
        return false;
    }
    return true;
}

bool MakeReplayFolder(std::filesystem::path& folder, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec)
    {
        error = "no temporary folder for the replay's data (" + ec.message() + ")";
        return false;
    }
    // mkdtemp makes the folder and writes its unique name over the six X's, so it needs this
    // writable string. `folder` is set only on success, and removing the directory later is left
    // to the caller.
    std::string pattern = (temp / "fusebolt-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        error = "no folder for the replay's data can be made in " + temp.generic_string();
        return false;
    }
    folder = pattern;
    return true;
}
} // namespace fusebolt_sim
