// UI pictures read from PNG files: the game's own pictures, the size caps read from the header before any
// pixel is decoded, and damaged or hostile files refused with a line naming the file.
#include "platform/gles/UiPictures.h"

#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::uint32_t Crc32(const Bytes& bytes, std::size_t from)
{
    static const std::array<std::uint32_t, 256> table = []
    {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(Bytes& png, const char* type, const Bytes& data)
{
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Crc32(png, start));
}

// A zlib stream of `count` zero bytes, small whatever the count: one fixed-Huffman block of back-references
// 258 bytes long, so a picture of any size (or a stream far past its picture) costs little to make.
Bytes Zeros(std::uint64_t count, bool zlibHeader = true)
{
    Bytes out;
    if (zlibHeader)
        out = {0x78, 0x01};
    std::uint32_t bits = 0;
    int used = 0;
    auto put = [&](std::uint32_t value, int length, bool msbFirst)
    {
        for (int i = 0; i < length; ++i)
        {
            const int bit = msbFirst ? length - 1 - i : i;
            bits |= ((value >> bit) & 1u) << used;
            if (++used == 8)
                out.push_back(static_cast<std::uint8_t>(bits)), bits = 0, used = 0;
        }
    };
    put(1, 1, false); // the last block
    put(1, 2, false); // fixed codes
    std::uint64_t left = count;
    if (left > 0)
        put(0x30, 8, true), --left; // the literal 0 the references copy
    for (; left >= 258; left -= 258)
        put(0xC5, 8, true), put(0, 5, true); // length 258, distance 1
    for (; left > 0; --left)
        put(0x30, 8, true);
    put(0, 7, true); // end of block
    if (used > 0)
        out.push_back(static_cast<std::uint8_t>(bits));
    Put32(out, static_cast<std::uint32_t>(((count % 65521) << 16) | 1)); // Adler-32 of zeros
    return out;
}

// An RGBA picture of transparent black whose pixel data holds `extra` more bytes than the picture needs;
// with `pixels` false it ends after its header, claiming a size it never delivers; with `apple`, a chunk
// comes before the header.
Bytes ClearPng(std::uint32_t width, std::uint32_t height, std::uint64_t extra = 0, bool pixels = true,
               bool apple = false)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (apple)
        Chunk(png, "CgBI", {0x50, 0x00, 0x20, 0x06}); // what Apple's tools put before the header
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter method, no interlace
    Chunk(png, "IHDR", header);
    if (!pixels)
        return png;
    // Apple's files hold bare deflate data, with no zlib header.
    Chunk(png, "IDAT", Zeros(std::uint64_t{height} * (1 + std::uint64_t{width} * 4) + extra, !apple));
    Chunk(png, "IEND", {});
    return png;
}

Bytes FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kSprite = fs::path(FUSEBOLT_CONTENT_DIR) / "sprites" / "hand.png";

struct PictureCase
{
    const char* name;
    Bytes (*bytes)();
    const char* says; // what the refusal says after the file's path
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

const PictureCase kRefused[] = {
    {"an 8192 x 8192 picture", [] { return ClearPng(8192, 8192); },
     ": the picture is 8192 x 8192 pixels; a UI picture may be at most 4096 pixels on a side"},
    {"one pixel wider than the cap", [] { return ClearPng(4097, 1); },
     ": the picture is 4097 x 1 pixels; a UI picture may be at most"},
    {"a header alone that claims a huge size", [] { return ClearPng(1u << 30, 1u << 30, 0, false); },
     ": the picture is 1073741824 x 1073741824 pixels; a UI picture may be at most 4096 pixels on a side"},
    {"a picture with Apple's chunk before its header", [] { return ClearPng(8192, 8, 0, true, true); },
     ": the picture is 8192 x 8 pixels; a UI picture may be at most 4096 pixels on a side"},
    {"a header alone just past the byte budget", [] { return ClearPng(2049, 2048, 0, false); },
     ": the picture is 2049 x 2048 pixels, 16.0 MiB decoded; a UI picture may be at most 16 MiB"},
    {"a one-pixel picture whose data unpacks to 64 MiB",
     [] { return ClearPng(1, 1, std::uint64_t{64} << 20); },
     ": its pixel data unpacks to more than a UI picture may hold (16 MiB)"},
    {"a file past the file budget",
     []
     {
         Bytes b = FileBytes(kSprite);
         b.resize(platform::kMaxPictureFileBytes + 1, 0);
         return b;
     },
     ": the file is 16777217 bytes; a UI picture's file may be at most 16 MiB"},
    {"a picture cut in half",
     []
     {
         Bytes b = FileBytes(kSprite);
         b.resize(b.size() / 2);
         return b;
     },
     ": not a readable PNG picture ("},
    {"text",
     [] {
         return Bytes{'h', 'e', 'l', 'l', 'o'};
     },
     ": not a readable PNG picture ("},
    {"an empty file", [] { return Bytes{}; }, ": not a readable PNG picture ("},
};

class RefusedPicture : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(RefusedPicture, IsRefusedWithALineNamingTheFile)
{
    fusebolt_test::TempFolder folder;
    const fs::path file = folder.Root() / "big.png";
    const Bytes bytes = GetParam().bytes();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    platform::RgbaPicture picture;
    std::string error;
    EXPECT_FALSE(platform::ReadPngPicture(file, picture, error));
    EXPECT_THAT(error, HasSubstr(file.string() + GetParam().says));
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(picture.rgba.empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, RefusedPicture, ::testing::ValuesIn(kRefused));

// The game's pictures read whole, and pictures right at each cap still do.
TEST(UiPicture, TheGamesPicturesAndPicturesAtTheCapsAreRead)
{
    platform::RgbaPicture picture;
    std::string error;
    ASSERT_TRUE(platform::ReadPngPicture(kSprite, picture, error)) << error;
    EXPECT_EQ(picture.width, 96);
    EXPECT_EQ(picture.height, 128);
    EXPECT_EQ(picture.rgba.size(), 96u * 128u * 4u);
    EXPECT_TRUE(std::any_of(picture.rgba.begin(), picture.rgba.end(), [](std::uint8_t v) { return v != 0; }));

    fusebolt_test::TempFolder folder;
    for (auto [width, height] : {std::pair{4096u, 1u}, std::pair{1u, 4096u}, std::pair{2048u, 2048u}})
    {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const fs::path file = folder.Root() / "edge.png";
        const Bytes bytes = ClearPng(width, height);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        platform::RgbaPicture edge;
        ASSERT_TRUE(platform::ReadPngPicture(file, edge, error)) << error;
        EXPECT_EQ(edge.width, static_cast<int>(width));
        EXPECT_EQ(edge.height, static_cast<int>(height));
        EXPECT_EQ(edge.rgba.size(), std::size_t{width} * height * 4);
    }
}

// Empty pixel chunks are allowed anywhere among the others, also before the first with data.
TEST(UiPicture, EmptyPixelChunksAddNothing)
{
    const Bytes plain = ClearPng(3, 2);
    Bytes padded(plain.begin(), plain.begin() + 33); // the signature and the header
    Chunk(padded, "IDAT", {});
    Chunk(padded, "IDAT", {});
    padded.insert(padded.end(), plain.begin() + 33, plain.end() - 12);
    Chunk(padded, "IDAT", {});
    Chunk(padded, "IEND", {});
    fusebolt_test::TempFolder folder;
    const fs::path file = folder.Root() / "padded.png";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(padded.data()), static_cast<std::streamsize>(padded.size()));
    platform::RgbaPicture picture;
    std::string error;
    ASSERT_TRUE(platform::ReadPngPicture(file, picture, error)) << error;
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.rgba, Bytes(3 * 2 * 4, 0));
}

// A file from Apple's tools, with a chunk before its header, is read like any other.
TEST(UiPicture, APictureWithAppleChunkIsRead)
{
    fusebolt_test::TempFolder folder;
    const fs::path file = folder.Root() / "apple.png";
    const Bytes bytes = ClearPng(6, 4, 0, true, true);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    platform::RgbaPicture picture;
    std::string error;
    ASSERT_TRUE(platform::ReadPngPicture(file, picture, error)) << error;
    EXPECT_EQ(picture.width, 6);
    EXPECT_EQ(picture.height, 4);
}

TEST(UiPicture, AMissingFileIsNamed)
{
    platform::RgbaPicture picture;
    std::string error;
    EXPECT_FALSE(platform::ReadPngPicture("no-such-folder/none.png", picture, error));
    EXPECT_EQ(error, "no-such-folder/none.png: cannot be opened");
}
} // namespace
