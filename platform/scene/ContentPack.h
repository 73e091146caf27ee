// ContentPack: the content's JSON documents baked into one binary file that loads in one read.
//
// The build writes the pack from the JSON folder (tools/pack); a content folder that holds "content.pack"
// is read from it, one without it from its JSON files. An entry is one JSON file of the folder, named by
// its path inside it ("scenes/Level0.json"), and reads back as the very document the JSON reader makes
// (the same value types, the same numbers bit for bit), so everything built from it is the same.
//
// Layout, every number little-endian:
//   header (32 bytes): magic "FBPACK\x1a\n", u32 format version, u32 0, u64 body size, u64 checksum of the
//   body body: strings (varint count, then each as varint length + bytes; every key and string value once),
//         entries (varint count, then each as varint name string + varint offset + varint size of its
//         document, names in ascending byte order), then the documents.
//   A document is a tree of values, each a tag byte and what the tag says: null, false, true, unsigned
//   (varint), integer (zigzag varint), float (4 bytes, a double that a float holds exactly), double
//   (8 bytes), string (varint string), array (varint count, values), object (varint count, then varint key
//   string + value each).
// Opening checks the header, the checksum, every string and entry, and that the scenes the build list names
// are there; a document is checked as it is read, so a first launch reads only what it plays. A bad pack is
// refused with one line that names the file and the place: an offset or an entry.
#pragma once

#include "platform/object/Serialization.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform
{
class ContentPack
{
public:
    static constexpr const char* kFileName = "content.pack";
    static constexpr std::uint32_t kFormatVersion = 1;

    // Reads and checks the file in one read; null with the one problem line when it cannot be used.
    static std::unique_ptr<ContentPack> Open(const std::filesystem::path& file, std::string& problem);
    // The same for bytes already in memory; `fileName` names them in the problem line.
    static std::unique_ptr<ContentPack> FromBytes(std::string bytes, const std::string& fileName,
                                                  std::string& problem);

    // The pack's bytes for these documents, entries named by their paths inside the content folder.
    // The same entries always give the same bytes.
    static std::string Write(const std::vector<std::pair<std::string, Json>>& entries);

    // The header's checksum of a body (the bytes after the 32-byte header).
    static std::uint64_t Checksum(std::string_view body);

    const std::string& FileName() const { return m_FileName; }
    bool Has(std::string_view entry) const { return Find(entry) != nullptr; }
    // The entry's document, as the JSON reader would make it from the file. False with the one problem line
    // (naming the pack, the entry and the offset) when the pack holds no such entry or it is made wrong.
    bool Read(std::string_view entry, Json& document, std::string& problem) const;
    // Every entry's name, in ascending order.
    std::vector<std::string> EntryNames() const;

private:
    struct Entry
    {
        std::string_view name;
        std::size_t offset = 0; // of its document, from the start of the file
        std::size_t size = 0;
    };

    ContentPack() = default;
    const Entry* Find(std::string_view name) const;
    bool Check(std::string& problem);

    std::string m_FileName;
    std::string m_Bytes;
    std::vector<std::string_view> m_Strings; // into m_Bytes
    std::vector<Entry> m_Entries;            // in ascending order of name
};
} // namespace platform
