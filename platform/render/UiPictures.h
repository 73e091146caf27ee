// UiPictures: the pictures that UI images name (their sprite), read from PNG files in one folder
// (<folder>/<sprite>.png, through stb_image) and kept as GL textures for the drawer.
//
// A picture is read the first time an image names it. A missing or unreadable file is reported once, with
// the file's path and the reason, and the image goes on showing its plain colour.
#pragma once

#include "platform/render/GlesApi.h"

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

// Decodes a PNG file to RGBA; false with a reason (the file's path and what is wrong).
bool ReadPngPicture(const std::filesystem::path& file, RgbaPicture& out, std::string& error);

class UiPictures
{
public:
    void SetFolder(std::filesystem::path folder) { m_Folder = std::move(folder); }
    const std::filesystem::path& Folder() const { return m_Folder; }

    // The texture for a sprite name, or 0 (show the plain colour): no folder, no such file, a broken file.
    GLuint Texture(GlesApi& gl, const std::string& sprite);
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
