// UiPictures: PNG files to GL textures, once per sprite name.
#include "platform/gles/UiPictures.h"

#include "platform/log/Log.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform
{
namespace
{
std::string Limit(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

std::string Mebibytes(std::size_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / static_cast<double>(1 << 20));
    return text;
}

// The whole file, or false with the reason; a file past the budget is not read at all.
bool ReadWholeFile(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
    {
        error = file.string() + ": cannot be opened";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0)
    {
        error = file.string() + ": cannot be read";
        return false;
    }
    if (static_cast<std::uintmax_t>(size) > kMaxPictureFileBytes)
    {
        error = file.string() + ": the file is " + std::to_string(size) +
                " bytes; a UI picture's file may be at most " + Limit(kMaxPictureFileBytes);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    {
        error = file.string() + ": cannot be read";
        return false;
    }
    return true;
}

// The size a PNG file's header gives (its first chunk, IHDR, at a fixed place), read here rather than by the
// decoder, which turns away sizes it cannot hold without saying why. False when the file is no PNG.
bool HeaderSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    static constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (bytes.size() < sizeof kStart + 8 || !std::equal(std::begin(kStart), std::end(kStart), bytes.begin()))
        return false;
    auto read32 = [&](std::size_t at)
    {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    width = read32(16);
    height = read32(20);
    return true;
}

// The file without its empty IDAT chunks, which add nothing to the pixel data.
// NOTE: stb_image copies an empty IDAT that comes before any pixel data to a null pointer (undefined, if
// harmless in practice); with no such chunk it never does. Chunks past the end are left for it to refuse.
std::vector<std::uint8_t> WithoutEmptyPixelChunks(const std::vector<std::uint8_t>& bytes)
{
    static constexpr std::uint8_t kIdat[] = {'I', 'D', 'A', 'T'};
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 8));
    std::size_t at = out.size();
    // A chunk is its length, its type, its data and a checksum of 4 bytes; the decoder reads the data before
    // the checksum, so an empty IDAT goes even when its checksum is cut off.
    while (bytes.size() - at >= 8)
    {
        const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                                   std::size_t{bytes[at + 2]} << 8 | std::size_t{bytes[at + 3]};
        const bool pixels = std::equal(std::begin(kIdat), std::end(kIdat), bytes.begin() + at + 4);
        if (length == 0 && pixels)
        {
            at += std::min<std::size_t>(12, bytes.size() - at);
            continue;
        }
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12)
            break;
        out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + 12 + length);
        at += 12 + length;
    }
    out.insert(out.end(), bytes.begin() + at, bytes.end());
    return out;
}

// The header's size against the caps, before anything is decoded.
bool CheckPictureSize(const std::string& name, std::uint32_t width, std::uint32_t height, std::string& error)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0)
    {
        error = name + ": the picture is " + size + ", which has nothing to show";
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide)
    {
        error = name + ": the picture is " + size + "; a UI picture may be at most " +
                std::to_string(kMaxPictureSide) + " pixels on a side";
        return false;
    }
    const std::size_t decoded = std::size_t{width} * std::size_t{height} * 4;
    if (decoded > kMaxPictureBytes)
    {
        error = name + ": the picture is " + size + ", " + Mebibytes(decoded) +
                " decoded; a UI picture may be at most " + Limit(kMaxPictureBytes) + " (2048 x 2048)";
        return false;
    }
    return true;
}

std::string DecodeFailure(const std::string& name)
{
    const char* reason = stbi_failure_reason();
    if (reason && std::string(reason) == "outofmem")
        return name + ": its pixel data unpacks to more than a UI picture may hold (" +
               Limit(kMaxPictureBytes) + ")";
    return name + ": not a readable PNG picture (" + (reason ? reason : "unknown reason") + ")";
}
} // namespace

bool ReadPngPicture(const std::filesystem::path& file, RgbaPicture& out, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(file, bytes, error))
        return false;
    const std::string name = file.string();
    std::uint32_t width = 0, height = 0;
    if (!HeaderSize(bytes, width, height))
    {
        // Not the usual start (a chunk before the header, as Apple's optimised files have): the decoder
        // finds the header, still without decoding anything.
        int headerWidth = 0, headerHeight = 0, headerChannels = 0;
        if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &headerWidth, &headerHeight,
                                   &headerChannels))
        {
            error = DecodeFailure(name);
            return false;
        }
        width = static_cast<std::uint32_t>(headerWidth);
        height = static_cast<std::uint32_t>(headerHeight);
    }
    if (!CheckPictureSize(name, width, height, error))
        return false;
    bytes = WithoutEmptyPixelChunks(bytes);
    const int length = static_cast<int>(bytes.size()); // within the file cap, far below INT_MAX
    int decodedWidth = 0, decodedHeight = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), length, &decodedWidth, &decodedHeight, &channels, 4);
    if (!pixels)
    {
        error = DecodeFailure(name);
        return false;
    }
    if (static_cast<std::uint32_t>(decodedWidth) != width ||
        static_cast<std::uint32_t>(decodedHeight) != height)
    {
        stbi_image_free(pixels);
        error = name + ": the picture's pixels do not match the size its header gives";
        return false;
    }
    out.width = decodedWidth;
    out.height = decodedHeight;
    out.rgba.assign(pixels, pixels + std::size_t{width} * std::size_t{height} * 4);
    stbi_image_free(pixels);
    return true;
}

GLuint UiPictures::Texture(GlesApi& gl, const std::string& sprite)
{
    if (sprite.empty() || m_Folder.empty())
        return 0;
    if (auto found = m_Textures.find(sprite); found != m_Textures.end())
        return found->second;
    GLuint& texture = m_Textures[sprite];
    // A name is a file in the folder, never a path out of it.
    if (sprite.find_first_of("/\\") != std::string::npos || sprite.find("..") != std::string::npos)
    {
        Log::Error("UI image names the sprite \"" + sprite + "\", which is not a plain file name");
        return texture;
    }
    RgbaPicture picture;
    std::string error;
    if (!ReadPngPicture(m_Folder / (sprite + ".png"), picture, error))
    {
        Log::Error("UI image sprite \"" + sprite + "\": " + error + "; drawn as its plain colour");
        return texture;
    }
    gl.genTextures(1, &texture);
    gl.activeTexture(GL_TEXTURE0);
    gl.bindTexture(GL_TEXTURE_2D, texture);
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  picture.rgba.data());
    gl.generateMipmap(GL_TEXTURE_2D);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void UiPictures::Release(GlesApi& gl)
{
    for (auto& [name, texture] : m_Textures)
        if (texture && gl.deleteTextures)
            gl.deleteTextures(1, &texture);
    m_Textures.clear();
}
void UiPictures::LoadAll(GlesApi& gl)
{
    if (m_Folder.empty())
        return;
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_Folder, error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".png" && it->is_regular_file(error))
            names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        Texture(gl, name);
}
} // namespace platform
