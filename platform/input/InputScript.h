// InputScript: a frame-exact list of input events for headless runs, read from and written to plain text.
//
// The text has one entry a line; "#" starts a comment that runs to the end of the line, and blank lines
// are skipped:
//
//   # a tap, then a drag to the right
//   frame 1 screen 540 960
//   frame 1 screen 1080 2340 safe 0 96 1080 2148
//   frame 12 down 0 270 480
//   frame 13 move 0 300 480
//   frame 20 up 0 300 480
//
// "frame N" is the frame whose input step takes the event: frame 1 is the first engine frame after the
// player (or recorder) was attached, and frames never go backwards. Pointer entries are
// "down|move|up|cancel <finger id> <x> <y>" with positions in screen pixels, origin bottom-left. Screen
// entries are "screen <width> <height>", optionally followed by "safe <x> <y> <width> <height>"; they take
// effect just before that frame. Several entries may share a frame; they apply in file order.
#pragma once

#include "platform/input/PointerEvent.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2Int.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform
{
struct ScriptedScreen
{
    Vector2Int size;
    std::optional<Rect> safeArea; // the whole screen when absent

    bool operator==(const ScriptedScreen&) const = default;
};

struct ScriptedInput
{
    std::int64_t frame = 1;
    std::variant<PointerEvent, ScriptedScreen> action;

    bool operator==(const ScriptedInput&) const = default;
};

class InputScript
{
public:
    // Problems are "<source>:<line>: what is wrong"; on any problem there is no script.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& sourceName,
                                            std::vector<std::string>& problems);
    static std::optional<InputScript> Load(const std::filesystem::path& file,
                                           std::vector<std::string>& problems);

    // Text that Parse reads back to the same entries (positions keep every bit).
    std::string ToText() const;
    // False, with the reason in `error`, when the file cannot be written.
    bool Save(const std::filesystem::path& file, std::string& error) const;

    // Entries must come in frame order; false (and nothing added) for a frame below 1 or before the last.
    bool Add(std::int64_t frame, const PointerEvent& event);
    bool Add(std::int64_t frame, const ScriptedScreen& screen);

    const std::vector<ScriptedInput>& Entries() const { return m_Entries; }
    bool Empty() const { return m_Entries.empty(); }
    std::int64_t LastFrame() const { return m_Entries.empty() ? 0 : m_Entries.back().frame; }

private:
    bool Append(ScriptedInput entry);
    std::vector<ScriptedInput> m_Entries;
};
} // namespace platform
