// ReplayShelf: numbering, writing and dropping the page's replays.
#include "app/web/ReplayShelf.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>

namespace web
{
namespace
{
constexpr std::string_view kPrefix = "replay-";
constexpr std::string_view kSuffix = ".txt";

// Takes the whole name or nothing: "replay-000012.txt" gives 12, while "replay-12a.txt" fails
// because parsing stops before the suffix. A number too large for long long fails too.
bool NumberOf(const std::string& name, long long& number)
{
    // The two fixed parts take 11 characters, so "replay-.txt", with no digits, is already turned
    // away here.
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size() - kSuffix.size();
    auto [ptr, ec] = std::from_chars(first, last, number);
    return ec == std::errc() && ptr == last && number >= 0;
}
} // namespace

std::vector<long long> ReplayShelf::Numbers() const
{
    std::vector<long long> numbers;
    std::error_code ec;
    // With the error_code overloads a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (auto it = std::filesystem::directory_iterator(m_Folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        long long number = 0;
        if (it->is_regular_file(ec) && NumberOf(it->path().filename().string(), number))
            numbers.push_back(number);
    }
    // Directory order is unspecified, and Put() relies on the highest number being last.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::filesystem::path ReplayShelf::FileOf(long long number) const
{
    return m_Folder / fmt::format("{}{:06}{}", kPrefix, number, kSuffix);
}

std::filesystem::path ReplayShelf::Put(const std::string& text, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    if (ec)
    {
        error = m_Folder.generic_string() + ": cannot be made (" + ec.message() + ")";
        return {};
    }
    std::vector<long long> numbers = Numbers();
    // One above the highest, so gaps lower down are not filled: 3 and 7 give 8.
    const long long next = numbers.empty() ? 1 : numbers.back() + 1;
    const std::filesystem::path file = FileOf(next);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (out)
            out << text;
        // Pushes the buffered text out now, so that a failed write shows in the stream's state
        // before the check.
        out.flush();
        if (!out)
        {
            out.close();
            // A partly written file would otherwise be counted by Numbers() as a replay.
            std::filesystem::remove(file, ec);
            error = file.generic_string() + ": cannot be written";
            return {};
        }
    }
    numbers.push_back(next);
    // Runs only after a successful write, so a failed one costs no older replay. With 20 to keep
    // and 21 numbers, only i = 0 passes (0 + 20 < 21). A file that cannot be removed is listed
    // again at the next Put().
    for (std::size_t i = 0; i + static_cast<std::size_t>(m_Keep) < numbers.size(); ++i)
        std::filesystem::remove(FileOf(numbers[i]), ec);
    return file;
}
} // namespace web
