// Quoting a value for a problem line: short enough to read, one line whatever the value holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform
{
// Values longer than this are cut in problem lines.
inline constexpr std::size_t kQuoteLimit = 40;

// The value in double quotes, with quotes, backslashes and control characters escaped so the line stays one
// line. A value longer than `limit` bytes keeps its first `limit` bytes (never half a UTF-8 character),
// then "..." and its full length: "abcdefgh..." (52428800 bytes).
std::string Quote(std::string_view value, std::size_t limit = kQuoteLimit);

// Text that may carry a value inside it (a parser's message quoting what it last read): as it stands when
// it fits in `limit` bytes, else its first `limit` bytes (never half a UTF-8 character), then "..." and
// its full length.
std::string Shortened(std::string_view text, std::size_t limit);

// A key from a file as one segment of a JSON path: as it stands when it is short and printable, else
// quoted as above.
std::string PathKey(std::string_view key);
} // namespace platform
