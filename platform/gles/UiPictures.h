// UiPictures: the pictures that UI images name (their sprite), read from PNG files in one folder
// (<folder>/<sprite>.png, through stb_image) and kept as GL textures for the drawer.
//
// A picture is read the first time an image names it. A missing or unreadable file is reported once, with
// the file's path and the reason, and the image goes on showing its plain colour. So is a picture too large
// for the UI: its size is read from the file's header and checked before any pixel is decoded.
#pragma once

#include "platform/gles/GlesApi.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform
{
struct RgbaPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // the top row first
};

// What a UI picture may be. The canvas is 540 x 960 points, so a picture past these is a mistake (or a
// hostile file), and refusing it keeps a phone clear of a texture it cannot hold.
inline constexpr int kMaxPictureSide = 4096;                               // pixels, either way
inline constexpr std::size_t kMaxPictureBytes = std::size_t{16} << 20;     // decoded RGBA: 2048 x 2048
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{16} << 20; // the PNG file itself
// The largest single block the PNG decoder may ask for: a 16-bit picture within the budget, before it is
// brought to 8 bits, with its rows' filter bytes. Anything more is pixel data that unpacks past its header.
inline constexpr std::size_t kMaxPictureDecodeBlock = 2 * kMaxPictureBytes + (std::size_t{1} << 20);

// Decodes a PNG file to RGBA; false with a reason (the file's path and what is wrong).
bool ReadPngPicture(const std::filesystem::path& file, RgbaPicture& out, std::string& error);

class UiPictures
{
public:
    void SetFolder(std::filesystem::path folder) { m_Folder = std::move(folder); }
    const std::filesystem::path& Folder() const { return m_Folder; }

    // The texture for a sprite name, or 0 (show the plain colour): no folder, no such file, a broken file.
    GLuint Texture(GlesApi& gl, const std::string& sprite);
    // Reads every picture of the folder now (in name order), so that no frame stalls on decoding one the
    // first time an image shows it. A broken file is reported here instead, as it would be at its first use.
    void LoadAll(GlesApi& gl);
    // How many sprites have a texture now (the ones that failed are not counted).
    int Loaded() const
    {
        int n = 0;
        for (const auto& [name, texture] : m_Textures)
            n += texture != 0 ? 1 : 0;
        return n;
    }
    // Deletes every texture; with the GL context still current.
    void Release(GlesApi& gl);

private:
    std::filesystem::path m_Folder;
    std::map<std::string, GLuint> m_Textures; // 0 for the names that failed, so they are tried once
};
} // namespace platform
