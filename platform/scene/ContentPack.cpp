// Writing, checking and reading content packs (the layout is at the top of ContentPack.h).
#include "platform/scene/ContentPack.h"

#include "platform/log/Excerpt.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace platform
{
namespace
{
// Spelled as a character list, so there is no closing null and sizeof kMagic is exactly the 8
// bytes in front of the version field.
constexpr char kMagic[8] = {'F', 'B', 'P', 'A', 'C', 'K', '\x1a', '\n'};
// 8 magic + 4 version + 4 zero + 8 body size + 8 checksum. Write appends the fields in that order
// and Check reads them at offsets 8, 16 and 24, so the three must change together.
constexpr std::size_t kHeaderSize = 32;
// Deeper than any document the content needs; a deeper one is damage, not content, and would only use up
// the stack.
constexpr int kMaxDepth = 256;
// What one read may ask for: the content is well under a megabyte.
constexpr std::uintmax_t kLargestPack = 256u << 20;

// The numeric values are part of the file format: kNull is 0 and kObject is 9. A tag inserted in
// the middle renumbers those after it, and packs already built would be misread unless
// kFormatVersion changes too.
enum Tag : std::uint8_t
{
    kNull,
    kFalse,
    kTrue,
    kUnsigned,
    kInteger,
    kFloat,
    kDouble,
    kString,
    kArray,
    kObject,
};

// Reads `bytes` bytes, 0 to 8 of them, lowest first: 34 12 gives 0x1234, and no bytes give 0. The
// caller must have made sure that they are all there.
std::uint64_t LoadLittle(const char* at, std::size_t bytes)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "packs are read on little-endian machines");
    // The whole-word case serves Checksum's main loop. It copies with memcpy because `at` may have
    // any alignment, and it is the part that needs the little-endian machine; the loop below works
    // with any byte order.
    if (bytes == 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        return word;
    }
    std::uint64_t value = 0;
    // Going through unsigned char matters: where char is signed, a byte of 0x80 or more would
    // widen to a negative number and set all the bits above it.
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

// Writes the low `bytes` bytes, lowest first, and drops anything above them: 0x1234 in 4 bytes
// becomes 34 12 00 00.
void StoreLittle(std::string& out, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Seven bits a byte, low bits first, with the top bit set while more follow. 300 becomes ac 02:
// 300 & 0x7f is 0x2c, marked 0xac, and 300 >> 7 is 2. Zero still takes one byte, and the largest
// 64-bit value takes ten.
void StoreVarint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80)
    {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// `by` must be from 1 to 63; with 0 the right shift would be by 64, which is undefined.
std::uint64_t Rotate(std::uint64_t value, int by)
{
    return (value << by) | (value >> (64 - by));
}

} // namespace

// A 64-bit hash of the body, eight bytes a step, so checking it costs little next to the read.
std::uint64_t ContentPack::Checksum(std::string_view bytes)
{
    // The length goes into the seed because the last partial word is filled up with zeros: without
    // it, a short tail and the same tail with a zero byte added would hash alike. Changing any
    // constant or step here makes Check refuse packs built before the change.
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
    {
        hash ^= LoadLittle(bytes.data() + i, 8) * 0x87c37b91114253d5ull;
        hash = Rotate(hash, 31) * 0x4cf5ad432745937full + 0x52dce729u;
    }
    // The 0 to 7 bytes left over. Only those are read, never past the end, and when there are none
    // LoadLittle gives 0 and the hash stays as it is.
    hash ^= LoadLittle(bytes.data() + i, bytes.size() - i) * 0x87c37b91114253d5ull;
    // A multiplication carries a change only towards higher bits. These right shifts bring the
    // high half back down, so that a change in any byte can reach the low bits of the result as
    // well.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 33;
    return hash;
}

namespace
{
// Whether the bytes are UTF-8 text as a JSON text's strings are: no stray or cut continuation bytes, no
// overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text)
{
    // No step in the loop header: each pass moves on by the length of the character it has just
    // checked.
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned char low = 0x80, high = 0xbf; // what the second byte may be
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // Leads 0xc0 and 0xc1 are left out because they could only spell values under 0x80, which
        // have a one-byte form. Stray continuation bytes, 0x80 to 0xbf, match no branch and are
        // refused at the end of the chain.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            // After e0 a second byte under a0 would be an overlong form, as U+0800, the first
            // three-byte character, is e0 a0 80. After ed, a0 and up would be the surrogates from
            // U+D800.
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            // U+10000 is f0 90 80 80 and U+10FFFF is f4 8f bf bf, so these two limits cut off the
            // overlong forms below and the values past the last code point.
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        // Must come before the loop below, which reads text[i + k] without another look at the
        // size.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            // The narrowed range holds for the second byte alone; later ones may be anything from
            // 0x80 to 0xbf.
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                return false;
        }
        i += length;
    }
    return true;
}

// Where the reader stands in the pack; every step checks what is left, so no byte outside is ever read.
class Cursor
{
public:
    // Needs at <= end <= bytes.size(); otherwise Left() would wrap round to a huge number. `bytes`
    // is the whole pack even when `end` stops at one entry, so the offsets in problem lines count
    // from the start of the file.
    Cursor(std::string_view bytes, std::size_t at, std::size_t end) : m_Bytes(bytes), m_At(at), m_End(end) {}

    std::size_t At() const { return m_At; }
    std::size_t Left() const { return m_End - m_At; }
    const std::string& Error() const { return m_Error; }
    bool Failed() const { return !m_Error.empty(); }

    // Keeps the first problem and ignores later ones, and returns false so that a caller can
    // report and give up in one statement.
    bool Fail(const std::string& what, std::size_t at)
    {
        if (m_Error.empty())
            m_Error = "at offset " + std::to_string(at) + ": " + what;
        return false;
    }

    bool Byte(std::uint8_t& value)
    {
        if (m_At >= m_End)
            return Fail("cut short", m_At);
        value = static_cast<std::uint8_t>(m_Bytes[m_At++]);
        return true;
    }

    // `bytes` is at most 8, the width of `value`. On failure neither the position nor `value`
    // changes.
    bool Fixed(std::size_t bytes, std::uint64_t& value)
    {
        if (Left() < bytes)
            return Fail("cut short", m_At);
        value = LoadLittle(m_Bytes.data() + m_At, bytes);
        m_At += bytes;
        return true;
    }

    bool Varint(std::uint64_t& value)
    {
        // Most numbers in a pack (string indices, counts) are under 128: one byte.
        if (m_At < m_End && !(m_Bytes[m_At] & 0x80))
        {
            value = static_cast<std::uint8_t>(m_Bytes[m_At++]);
            return true;
        }
        // Remembered so that the problem line points at the number's first byte and not at the one
        // where it went wrong.
        const std::size_t start = m_At;
        value = 0;
        for (int shift = 0; shift < 64; shift += 7)
        {
            std::uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            // The tenth byte lands at shift 63, where a single bit is left. Anything above 1, a
            // set continuation bit included, cannot fit in 64 bits.
            if (shift == 63 && byte > 1)
                break;
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return Fail("a number runs past 64 bits", start);
    }

    // A count of things that each take at least one byte: never more than the bytes left.
    bool Count(std::size_t& count)
    {
        const std::size_t start = m_At;
        std::uint64_t value = 0;
        if (!Varint(value))
            return false;
        // Compared with what is left after the count itself. This also bounds the reserve calls
        // made from a count: one that claims a billion strings in a 1,000-byte pack is refused
        // before any memory is asked for.
        if (value > Left())
            return Fail("a count of " + std::to_string(value) + " runs past the end", start);
        count = static_cast<std::size_t>(value);
        return true;
    }

    // The span is a view into the pack's bytes, not a copy, so it holds only as long as they do.
    bool Span(std::size_t bytes, std::string_view& span)
    {
        if (Left() < bytes)
            return Fail("cut short", m_At);
        span = m_Bytes.substr(m_At, bytes);
        m_At += bytes;
        return true;
    }

private:
    std::string_view m_Bytes;
    std::size_t m_At;
    std::size_t m_End;
    std::string m_Error;
};

// Reads one document: checks it when `out` is null, builds it otherwise.
class DocumentReader
{
public:
    // Keeps references to both, so the cursor and the string list must outlive the reader. The
    // caller goes on to use the same cursor to see where reading stopped and what went wrong.
    DocumentReader(Cursor& cursor, const std::vector<std::string_view>& strings)
        : m_Cursor(cursor), m_Strings(strings)
    {
    }

    // Reads one value at the cursor and leaves the cursor just after it, calling itself through
    // Array and Object for nested ones. On false, `out` may hold a half-built value, which Read
    // throws away.
    bool Value(Json* out, int depth)
    {
        const std::size_t start = m_Cursor.At();
        std::uint8_t tag = 0;
        if (!m_Cursor.Byte(tag))
            return false;
        std::uint64_t bits = 0;
        switch (tag)
        {
        case kNull:
            return Set(out, nullptr);
        case kFalse:
        case kTrue:
            return Set(out, tag == kTrue);
        case kUnsigned:
            // The cast picks the JSON library's unsigned type. Signed and unsigned numbers have
            // separate tags so that each reads back as the type it was written from.
            return m_Cursor.Varint(bits) && Set(out, static_cast<Json::number_unsigned_t>(bits));
        case kInteger:
            if (!m_Cursor.Varint(bits))
                return false;
            // Undoes the zigzag: the low bit is the sign, and ~(bit) + 1 is all ones for 1 and
            // zero for 0. So 3 gives 1 ^ ~0 = -2, and 4 gives 2 ^ 0 = 2.
            return Set(out, static_cast<Json::number_integer_t>((bits >> 1) ^ (~(bits & 1) + 1)));
        case kFloat:
        {
            if (!m_Cursor.Fixed(4, bits))
                return false;
            float value = 0.0f;
            const auto word = static_cast<std::uint32_t>(bits);
            std::memcpy(&value, &word, 4);
            // Widening a float is exact, so this gives the same double that WriteValue compared
            // before it chose the short form.
            return Set(out, static_cast<double>(value));
        }
        case kDouble:
        {
            if (!m_Cursor.Fixed(8, bits))
                return false;
            double value = 0.0;
            std::memcpy(&value, &bits, 8);
            return Set(out, value);
        }
        case kString:
        {
            std::string_view text;
            if (!String(text))
                return false;
            // Copied out of the pack, so a document that has been read does not depend on the pack
            // staying alive.
            if (out)
                *out = std::string(text);
            return true;
        }
        case kArray:
            // The root is at depth 0 and only arrays and objects are tested: one at depth 255
            // still opens, one at depth 256 is refused, while a plain value may stand at 256.
            return depth < kMaxDepth ? Array(out, depth) : m_Cursor.Fail("values nest too deep", start);
        case kObject:
            return depth < kMaxDepth ? Object(out, depth) : m_Cursor.Fail("values nest too deep", start);
        default:
            return m_Cursor.Fail("unknown value tag " + std::to_string(tag), start);
        }
    }

    // String values, object keys and, from Check, entry names all come through here, so each
    // string index is tested against the table before it is used.
    bool String(std::string_view& text)
    {
        const std::size_t start = m_Cursor.At();
        std::uint64_t index = 0;
        if (!m_Cursor.Varint(index))
            return false;
        if (index >= m_Strings.size())
            return m_Cursor.Fail("string " + std::to_string(index) + " is not in the pack's " +
                                     std::to_string(m_Strings.size()) + " strings",
                                 start);
        text = m_Strings[static_cast<std::size_t>(index)];
        return true;
    }

private:
    // Only a read that builds makes values: a check goes through the bytes alone.
    template <class Value> static bool Set(Json* out, Value value)
    {
        if (out)
            *out = value;
        return true;
    }

    bool Array(Json* out, int depth)
    {
        std::size_t count = 0;
        if (!m_Cursor.Count(count))
            return false;
        Json::array_t* items = nullptr;
        if (out)
        {
            *out = Json::array();
            items = out->get_ptr<Json::array_t*>();
            // Count has bounded this, as every item takes at least its tag byte.
            items->reserve(count);
        }
        // The address from emplace_back is used only until that item is read. A later emplace_back
        // could move the items, but by then nothing points at them.
        for (std::size_t i = 0; i < count; ++i)
            if (!Value(items ? &items->emplace_back() : nullptr, depth + 1))
                return false;
        return true;
    }

    bool Object(Json* out, int depth)
    {
        std::size_t count = 0;
        if (!m_Cursor.Count(count))
            return false;
        Json::object_t* members = nullptr;
        if (out)
        {
            *out = Json::object();
            members = out->get_ptr<Json::object_t*>();
        }
        // Means nothing until the first key has been read, hence the i > 0 below: an empty first
        // key would otherwise compare equal to it and be refused as repeated.
        std::string_view previous;
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::size_t at = m_Cursor.At();
            std::string_view key;
            if (!String(key))
                return false;
            // Keys come in the order the document keeps them, each once: what reads back is what was written.
            if (i > 0 && key <= previous)
                return m_Cursor.Fail("key " + Quote(key) + " out of order or repeated", at);
            previous = key;
            // Stays null in a check, and that carries down to everything nested. In a build the
            // new member goes in at the end of the map, which is the right place because the keys
            // have just been shown to ascend.
            Json* value = nullptr;
            if (members)
                value = &members->emplace_hint(members->end(), std::string(key), Json())->second;
            if (!Value(value, depth + 1))
                return false;
        }
        return true;
    }

    Cursor& m_Cursor;
    const std::vector<std::string_view>& m_Strings;
};

// Gives every string an index the first time the walk meets it, so the same documents give the same bytes.
class StringTable
{
public:
    std::uint64_t Index(const std::string& text)
    {
        // The next index is the number of strings so far, and emplace leaves a text it already
        // holds alone: "a", "b", "a" give 0, 1, 0.
        auto [it, added] = m_Index.emplace(text, m_Order.size());
        if (added)
            m_Order.push_back(&it->first);
        return it->second;
    }
    const std::vector<const std::string*>& Order() const { return m_Order; }

private:
    std::map<std::string, std::uint64_t> m_Index;
    // Points at the keys inside m_Index. A std::map never moves its nodes, so the pointers hold
    // while more strings are added, but no longer than the table itself.
    std::vector<const std::string*> m_Order;
};

// Appends the tag and then what DocumentReader::Value expects after it, so a change to one needs
// the same change in the other. Text never goes into `out`, only its index in `strings`.
void WriteValue(std::string& out, const Json& value, StringTable& strings)
{
    switch (value.type())
    {
    case Json::value_t::null:
        out.push_back(static_cast<char>(kNull));
        return;
    case Json::value_t::boolean:
        out.push_back(static_cast<char>(value.get<bool>() ? kTrue : kFalse));
        return;
    case Json::value_t::number_unsigned:
        out.push_back(static_cast<char>(kUnsigned));
        StoreVarint(out, value.get<Json::number_unsigned_t>());
        return;
    case Json::value_t::number_integer:
    {
        const auto number = value.get<Json::number_integer_t>();
        out.push_back(static_cast<char>(kInteger));
        // Zigzag, so small negative numbers stay short: -2 shifted is ...fffc, and flipping all
        // the bits gives 3, while 2 gives 4. The shift is done on the unsigned value so that no
        // signed overflow can arise.
        StoreVarint(out, (static_cast<std::uint64_t>(number) << 1) ^ (number < 0 ? ~0ull : 0ull));
        return;
    }
    case Json::value_t::number_float:
    {
        const double number = value.get<double>();
        const auto narrow = static_cast<float>(number);
        const double back = static_cast<double>(narrow);
        // Compares bits and not values: -0.0 equals 0.0 as a value, and a NaN does not even equal
        // itself. 0.5 survives the trip through float and takes 4 bytes after its tag; 0.1 does
        // not and takes 8.
        std::uint64_t bits = 0, backBits = 0;
        std::memcpy(&bits, &number, 8);
        std::memcpy(&backBits, &back, 8);
        if (bits == backBits)
        {
            std::uint32_t word = 0;
            std::memcpy(&word, &narrow, 4);
            out.push_back(static_cast<char>(kFloat));
            StoreLittle(out, word, 4);
        }
        else
        {
            out.push_back(static_cast<char>(kDouble));
            StoreLittle(out, bits, 8);
        }
        return;
    }
    case Json::value_t::string:
        out.push_back(static_cast<char>(kString));
        StoreVarint(out, strings.Index(value.get_ref<const std::string&>()));
        return;
    case Json::value_t::array:
        out.push_back(static_cast<char>(kArray));
        StoreVarint(out, value.size());
        for (const Json& item : value)
            WriteValue(out, item, strings);
        return;
    case Json::value_t::object:
        out.push_back(static_cast<char>(kObject));
        StoreVarint(out, value.size());
        // The walk goes in the object's own key order, the ascending one that
        // DocumentReader::Object insists on. The key gets its index before the strings inside its
        // value, and that order settles the layout of the string table.
        for (auto it = value.begin(); it != value.end(); ++it)
        {
            StoreVarint(out, strings.Index(it.key()));
            WriteValue(out, it.value(), strings);
        }
        return;
    default:
        // Only a JSON text's values come here; binary values have no JSON form.
        throw std::invalid_argument("a content document holds a value JSON has no form for");
    }
}
} // namespace

std::string ContentPack::Write(const std::vector<std::pair<std::string, Json>>& entries)
{
    // Pointers, so that sorting does not copy whole documents; they lead into `entries`.
    std::vector<const std::pair<std::string, Json>*> sorted;
    for (const auto& entry : entries)
        sorted.push_back(&entry);
    // Byte order of the names, as Check demands and Find's binary search needs. It also makes the
    // result independent of the order in which the caller lists the entries.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });

    StringTable strings;
    std::string documents;
    std::string table;
    StoreVarint(table, sorted.size());
    for (const auto* entry : sorted)
    {
        // Counted from the first document's first byte, because the length of the strings and the
        // table before it is not known yet. Documents of 10 and 5 bytes get offsets 0 and 10;
        // Check adds the start of the documents.
        const std::size_t offset = documents.size();
        WriteValue(documents, entry->second, strings);
        StoreVarint(table, strings.Index(entry->first));
        StoreVarint(table, offset);
        StoreVarint(table, documents.size() - offset);
    }

    // The strings come first in the body but can only be written now: both the documents and the
    // entry names were still adding to them in the loop above.
    std::string body;
    StoreVarint(body, strings.Order().size());
    for (const std::string* text : strings.Order())
    {
        StoreVarint(body, text->size());
        body += *text;
    }
    body += table;
    body += documents;

    std::string pack(kMagic, sizeof kMagic);
    StoreLittle(pack, kFormatVersion, 4);
    // Fills the header up so that the body size starts at offset 16. Check does not look at these
    // four bytes.
    StoreLittle(pack, 0, 4);
    StoreLittle(pack, body.size(), 8);
    StoreLittle(pack, Checksum(body), 8);
    return pack + body;
}

std::unique_ptr<ContentPack> ContentPack::Open(const std::filesystem::path& file, std::string& problem)
{
    const std::string name = file.generic_string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
    {
        problem = name + ": cannot be read: " + error.message();
        return nullptr;
    }
    // Tested before the buffer below is allocated at the file's full size.
    if (size > kLargestPack)
    {
        problem = name + ": " + std::to_string(size) + " bytes is too large for a content pack";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that has become shorter since its size was taken ends the read early and is refused
    // here as well.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
    {
        problem = name + ": cannot be read";
        return nullptr;
    }
    return FromBytes(std::move(bytes), name, problem);
}

std::unique_ptr<ContentPack> ContentPack::FromBytes(std::string bytes, const std::string& fileName,
                                                    std::string& problem)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ContentPack> pack(new ContentPack());
    pack->m_FileName = fileName;
    // The bytes must be in their final place before Check runs, because the string list and the
    // entry names it fills are views into m_Bytes.
    pack->m_Bytes = std::move(bytes);
    if (!pack->Check(problem))
    {
        // Check's own messages leave out the file, so its name is put in front here, once for all
        // of them.
        problem = fileName + ": " + problem;
        return nullptr;
    }
    return pack;
}

// The steps build on each other: magic, header length, version, body size, checksum, and only then
// the contents. Each failure sets `problem` and returns false through the comma operator. The
// object may be left half filled, and FromBytes then drops it.
bool ContentPack::Check(std::string& problem)
{
    const std::string_view bytes = m_Bytes;
    // Compares only as many bytes as there are, so a file cut inside the magic, such as the 5
    // bytes "FBPAC", passes here and is reported as cut short by the next test.
    if (std::memcmp(bytes.data(), kMagic, std::min(bytes.size(), sizeof kMagic)) != 0)
        return problem = "not a content pack (its first bytes are not a pack's)", false;
    if (bytes.size() < kHeaderSize)
        return problem = "cut short: " + std::to_string(bytes.size()) + " bytes, less than a pack's header",
               false;
    // Looked at before the size and the checksum, so a pack of another version is named as that
    // and not as a damaged one.
    const std::uint64_t version = LoadLittle(bytes.data() + 8, 4);
    if (version != kFormatVersion)
        return problem = "pack format version " + std::to_string(version) + ", this game reads version " +
                         std::to_string(kFormatVersion) + ": build the pack again",
               false;
    const std::uint64_t bodySize = LoadLittle(bytes.data() + 16, 8);
    // The subtraction cannot wrap, since the file is known to hold at least a full header by now.
    if (bodySize != bytes.size() - kHeaderSize)
        return problem = (bodySize > bytes.size() - kHeaderSize ? "cut short: " : "bytes past its end: ") +
                         std::string("the header gives ") + std::to_string(bodySize) +
                         " bytes after it, the file holds " + std::to_string(bytes.size() - kHeaderSize),
               false;
    if (Checksum(bytes.substr(kHeaderSize)) != LoadLittle(bytes.data() + 24, 8))
        return problem = "the checksum does not match: the pack is damaged", false;

    // Strings, then entries: a damaged pack with a good checksum is one made wrong, and still never read
    // wrong.
    Cursor cursor(bytes, kHeaderSize, bytes.size());
    std::size_t count = 0;
    if (!cursor.Count(count))
        return problem = cursor.Error(), false;
    m_Strings.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::size_t length = 0;
        std::string_view text;
        if (!cursor.Count(length) || !cursor.Span(length, text))
            return problem = cursor.Error(), false;
        // A JSON text holds nothing else, and the game writes its strings back out as JSON (reports,
        // journals).
        if (!IsUtf8(text))
            return problem = "at offset " + std::to_string(cursor.At() - length) + ": string " +
                             std::to_string(i) + " is not UTF-8 text",
                   false;
        m_Strings.push_back(text);
    }
    std::size_t entries = 0;
    if (!cursor.Count(entries))
        return problem = cursor.Error(), false;
    // A table row as it was read. The start of the documents is known only after the last row, so
    // the offsets wait here; `at` is the row's own place, for the problem line.
    struct Placed
    {
        std::size_t at;
        std::uint64_t offset, size;
    };
    std::vector<Placed> placed;
    DocumentReader names(cursor, m_Strings);
    for (std::size_t i = 0; i < entries; ++i)
    {
        Placed where{cursor.At(), 0, 0};
        Entry entry;
        if (!names.String(entry.name) || !cursor.Varint(where.offset) || !cursor.Varint(where.size))
            return problem = cursor.Error(), false;
        // Strictly ascending names are what lets Find search by halves, and they rule out two
        // entries with one name.
        if (!m_Entries.empty() && entry.name <= m_Entries.back().name)
            return problem = "at offset " + std::to_string(where.at) + ": entry " + Quote(entry.name) +
                             " out of order or repeated",
                   false;
        m_Entries.push_back(entry);
        placed.push_back(where);
    }
    // With the last row read, the cursor stands on the first document, the point that stored
    // offsets count from.
    const std::size_t documents = cursor.At();
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        const std::string where = "entry " + Quote(entry.name, 120) + ": ";
        const std::size_t room = bytes.size() - documents;
        // The offset is tested first so that room - offset cannot wrap, and the two are never
        // added, since their sum could overflow. With room 100, offset 90 and size 20, 20 > 10
        // refuses the entry.
        if (placed[i].offset > room || placed[i].size > room - placed[i].offset)
            return problem = where + "at offset " + std::to_string(placed[i].at) +
                             ": its document lies past the end of the pack",
                   false;
        entry.offset = documents + static_cast<std::size_t>(placed[i].offset);
        entry.size = static_cast<std::size_t>(placed[i].size);
    }

    // The build list is what a front-end loads first: every scene it names must be here.
    Json list;
    // Read can be used from here on because the strings and entries are complete. Its message
    // already starts with the file name and ": ", which the substr cuts off again, as FromBytes is
    // about to add them.
    if (Has("build.json") && !Read("build.json", list, problem))
        return problem = problem.substr(m_FileName.size() + 2), false;
    // A pack without "build.json" leaves `list` null and skips this. Items of "scenes" that are
    // not strings are passed over.
    if (list.is_object() && list.contains("scenes") && list["scenes"].is_array())
        for (std::size_t i = 0; i < list["scenes"].size(); ++i)
        {
            const Json& scene = list["scenes"][i];
            if (scene.is_string() && !Has(scene.get_ref<const std::string&>()))
                return problem = "entry \"build.json\": scenes[" + std::to_string(i) + "] names " +
                                 Quote(scene.get_ref<const std::string&>(), 120) +
                                 ", which the pack does not hold",
                       false;
        }
    return true;
}

const ContentPack::Entry* ContentPack::Find(std::string_view name) const
{
    // Finds the first name not below the wanted one, which is either the entry itself or the place
    // where it would have been; the comparison after it tells which.
    auto it =
        std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                         [](const Entry& entry, std::string_view wanted) { return entry.name < wanted; });
    return it != m_Entries.end() && it->name == name ? &*it : nullptr;
}

bool ContentPack::Read(std::string_view entry, Json& document, std::string& problem) const
{
    const Entry* found = Find(entry);
    if (!found)
    {
        problem = m_FileName + ": " + std::string(entry) + ": the pack holds no such file";
        return false;
    }
    // Checked as it is built: the checksum vouches for what the build wrote, this for everything else.
    Cursor cursor(m_Bytes, found->offset, found->offset + found->size);
    // The cursor ends at this entry's own last byte, so a document made wrong fails there and does
    // not run on into the next one.
    DocumentReader reader(cursor, m_Strings);
    std::string error;
    // Reading a value is not enough: it must also use up exactly the size that the table gives, or
    // the entry is refused.
    if (!reader.Value(&document, 0))
        error = cursor.Error();
    else if (cursor.Left() != 0)
        error = "at offset " + std::to_string(cursor.At()) + ": " + std::to_string(cursor.Left()) +
                " bytes after its document";
    if (error.empty())
        return true;
    // Drops whatever was built before the failure, so the caller gets a null document and not part
    // of one.
    document = Json();
    problem = m_FileName + ": entry " + Quote(entry, 120) + ": " + error;
    return false;
}

// The names are copied into strings of their own, so the list may outlive the pack.
std::vector<std::string> ContentPack::EntryNames() const
{
    std::vector<std::string> names;
    for (const Entry& entry : m_Entries)
        names.emplace_back(entry.name);
    return names;
}
} // namespace platform
