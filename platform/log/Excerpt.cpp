// Quoting a value for a problem line.
#include "platform/log/Excerpt.h"

#include <algorithm>
#include <cstdio>

namespace platform
{
namespace
{
// How many of the first `limit` bytes to keep so that no UTF-8 sequence is cut in two.
std::size_t CutAt(std::string_view value, std::size_t limit)
{
    std::size_t cut = limit;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that straddles the cut.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

void AppendEscaped(std::string& out, char c)
{
    switch (c)
    {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
    {
        char code[8];
        std::snprintf(code, sizeof(code), "\\x%02x", byte);
        out += code;
        return;
    }
    out += c;
}
} // namespace

std::string Quote(std::string_view value, std::size_t limit)
{
    const bool cut = value.size() > limit;
    const std::string_view shown = cut ? value.substr(0, CutAt(value, limit)) : value;
    std::string out = "\"";
    out.reserve(shown.size() + 24);
    for (char c : shown)
        AppendEscaped(out, c);
    out += '"';
    if (cut)
        out.insert(out.size() - 1, "...").append(" (" + std::to_string(value.size()) + " bytes)");
    return out;
}

std::string Shortened(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    return std::string(text.substr(0, CutAt(text, limit))) + "... (" + std::to_string(text.size()) +
           " bytes)";
}

std::string PathKey(std::string_view key)
{
    const bool plain =
        key.size() <= kQuoteLimit &&
        std::all_of(key.begin(), key.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != '"'; });
    return plain ? std::string(key) : Quote(key);
}
} // namespace platform
