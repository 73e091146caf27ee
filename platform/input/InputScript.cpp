// InputScript: reading and writing the line-based input script format.
#include "platform/input/InputScript.h"

#include "platform/log/Excerpt.h"

#include <fmt/core.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <string_view>
#include <system_error>

namespace platform
{
namespace
{
// Converts between script text and a frame-ordered entry list. Parse splits the text into lines,
// Tokens cuts each line into words, and LineReader fills one entry or returns an error text.
// Errors gather in the caller's list, so one pass reports the bad lines together before the result
// is dropped. Load reads a file and passes its text to Parse, while Save writes what ToText
// builds. Append, behind both Add overloads, keeps the same frame order that Parse checks for
// itself.
std::vector<std::string> Tokens(std::string_view line)
{
    // The cut applies in mid-word too: "frame 3#x" leaves "frame" and "3".
    if (size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size())
    {
        // The cast matters because isspace is undefined for negative char values. A '\r' from a
        // CRLF line end counts as space and vanishes here.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // Trailing spaces bring i to the end with start equal to it; without this test they would
        // add an empty token.
        if (i > start)
            out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

template <class Int> bool ParseInt(const std::string& text, Int& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character that doesn't fit, so "12x" parses as 12 with ptr at
    // 'x'; comparing ptr with end rejects it. Out-of-range numbers come back through ec.
    return ec == std::errc() && ptr == end;
}

// Always the "C" number format, whatever locale the program runs in.
bool ParseFloat(const std::string& text, float& out)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    // The peek rejects leftovers such as the "px" in "1.5px". `out` is written only once the value
    // has passed.
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Reads one line's entry; returns "" or what is wrong with it.
class LineReader
{
public:
    LineReader(const std::vector<std::string>& tokens, ScriptedInput& entry)
        : m_Tokens(tokens), m_Entry(entry)
    {
    }

    // Needs at least one token, which Parse ensures by skipping empty lines. The checks run in
    // order, so the size test comes before tokens 1 and 2 are read.
    std::string Read()
    {
        if (m_Tokens[0] != "frame")
            return "expected \"frame <number> <event> ...\", found " + Quote(m_Tokens[0]);
        if (m_Tokens.size() < 3)
            return "expected \"frame <number> <event> ...\"";
        if (!ParseInt(m_Tokens[1], m_Entry.frame))
            return "frame " + Quote(m_Tokens[1]) + " is not a whole number";
        if (m_Entry.frame < 1)
            return "frame " + m_Tokens[1] + " is before frame 1";
        if (m_Tokens[2] == "screen")
            return ReadScreen();
        if (auto kind = PointerEventKindFromName(m_Tokens[2]))
            return ReadPointer(*kind);
        return "unknown event " + Quote(m_Tokens[2]) + " (expected down, move, up, cancel or screen)";
    }

private:
    std::string ReadPointer(PointerEvent::Kind kind)
    {
        const std::string usage = "expected \"frame <number> " + m_Tokens[2] + " <finger id> <x> <y>\"";
        // Six tokens: "frame", number, kind, finger id, x, y.
        if (m_Tokens.size() != 6)
            return usage;
        PointerEvent event;
        event.kind = kind;
        if (!ParseInt(m_Tokens[3], event.fingerId))
            return "finger id " + Quote(m_Tokens[3]) + " is not a whole number";
        if (!ParseFloat(m_Tokens[4], event.position.x))
            return "x " + Quote(m_Tokens[4]) + " is not a finite number";
        if (!ParseFloat(m_Tokens[5], event.position.y))
            return "y " + Quote(m_Tokens[5]) + " is not a finite number";
        m_Entry.action = event;
        return {};
    }

    std::string ReadScreen()
    {
        const std::string usage = "expected \"frame <number> screen <width> <height>\" with optional \"safe "
                                  "<x> <y> <width> <height>\"";
        // Five tokens is the plain form; ten adds "safe" at index 5 and its four values at 6 to 9.
        // The size test comes first, so index 5 is read only when it exists.
        if (m_Tokens.size() != 5 && (m_Tokens.size() != 10 || m_Tokens[5] != "safe"))
            return usage;
        ScriptedScreen screen;
        if (!ParseInt(m_Tokens[3], screen.size.x) || !ParseInt(m_Tokens[4], screen.size.y) ||
            screen.size.x <= 0 || screen.size.y <= 0)
            return "screen size \"" + m_Tokens[3] + " " + m_Tokens[4] + "\" is not two whole numbers above 0";
        if (m_Tokens.size() == 10)
        {
            float f[4];
            for (int i = 0; i < 4; ++i)
                if (!ParseFloat(m_Tokens[size_t(6 + i)], f[i]))
                    return "safe area value " + Quote(m_Tokens[size_t(6 + i)]) + " is not a finite number";
            screen.safeArea = Rect(f[0], f[1], f[2], f[3]);
        }
        m_Entry.action = screen;
        return {};
    }

    // Both members are references, so the tokens and the entry must outlive the reader; Parse uses
    // it as a temporary.
    const std::vector<std::string>& m_Tokens;
    ScriptedInput& m_Entry;
};

std::string EntryText(const ScriptedInput& entry)
{
    // A plain {} makes fmt print the shortest digits that read back to the same float, so 0.1f is
    // written as 0.1 and survives the round trip.
    if (const auto* event = std::get_if<PointerEvent>(&entry.action))
        return fmt::format("frame {} {} {} {} {}\n", entry.frame, PointerEventKindName(event->kind),
                           event->fingerId, event->position.x, event->position.y);
    const auto& screen = std::get<ScriptedScreen>(entry.action);
    std::string line = fmt::format("frame {} screen {} {}", entry.frame, screen.size.x, screen.size.y);
    if (screen.safeArea)
        line += fmt::format(" safe {} {} {} {}", screen.safeArea->x, screen.safeArea->y,
                            screen.safeArea->width, screen.safeArea->height);
    return line + "\n";
}
} // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& sourceName,
                                              std::vector<std::string>& problems)
{
    InputScript script;
    const size_t problemsBefore = problems.size();
    std::int64_t lastFrame = 1;
    int lineNumber = 0;
    size_t start = 0;
    // With no final newline, end becomes the text size and start one more, which ends the loop:
    // "ab" gives end 2, start 3. Empty text makes one pass over a blank line and yields an empty
    // script.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        std::vector<std::string> tokens = Tokens(line);
        if (tokens.empty())
            continue;
        ScriptedInput entry;
        std::string error = LineReader(tokens, entry).Read();
        // A rejected line leaves lastFrame alone, so after frames 5, 3, 4 both 3 and 4 are
        // reported against 5.
        if (error.empty() && entry.frame < lastFrame)
            error = "frame " + std::to_string(entry.frame) + " comes after frame " +
                    std::to_string(lastFrame) + "; frames must not go backwards";
        if (!error.empty())
        {
            problems.push_back(sourceName + ":" + std::to_string(lineNumber) + ": " + error);
            continue;
        }
        lastFrame = entry.frame;
        script.m_Entries.push_back(std::move(entry));
    }
    // The caller's list may already hold problems from elsewhere, so only growth during this call
    // counts as failure.
    if (problems.size() != problemsBefore)
        return std::nullopt;
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             std::vector<std::string>& problems)
{
    // A folder opens like a file here and reads as nothing: an empty script that plays no input.
    std::error_code error;
    // The error_code overload doesn't throw; a missing path gives false here and is reported by
    // the open below.
    if (std::filesystem::is_directory(file, error))
    {
        problems.push_back(file.generic_string() + ": is a directory, not an input script");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        problems.push_back(file.generic_string() + ": cannot be opened");
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), file.generic_string(), problems);
}

std::string InputScript::ToText() const
{
    // The leading '#' makes Tokens drop this line when the text is parsed again.
    std::string text =
        "# Fusebolt input script: frame <n> down|move|up|cancel <finger> <x> <y>, or screen <w> <h>\n";
    for (const ScriptedInput& entry : m_Entries)
        text += EntryText(entry);
    return text;
}

bool InputScript::Save(const std::filesystem::path& file, std::string& error) const
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out << ToText();
    // Flushing pushes buffered bytes out now, so a failed write shows in the stream state tested
    // next. The old content is already gone by then, because opening truncates.
    out.flush();
    if (out)
        return true;
    error = file.generic_string() + ": cannot be written";
    return false;
}

bool InputScript::Add(std::int64_t frame, const PointerEvent& event)
{
    return Append(ScriptedInput{frame, event});
}

bool InputScript::Add(std::int64_t frame, const ScriptedScreen& screen)
{
    return Append(ScriptedInput{frame, screen});
}

bool InputScript::Append(ScriptedInput entry)
{
    // LastFrame() is 0 for an empty script, so the first entry needs only frame 1 or later. After
    // frame 12, another 12 is accepted and 11 is refused.
    if (entry.frame < 1 || entry.frame < LastFrame())
        return false;
    m_Entries.push_back(std::move(entry));
    return true;
}
} // namespace platform
