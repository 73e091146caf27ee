// UiPictures: PNG files to GL textures, once per sprite name.
#include "platform/render/UiPictures.h"

#include "platform/log/Log.h"

#include <stb_image.h>

namespace platform
{
// Reads sprite pictures from PNG files and keeps them as GL textures. Texture is the way in: it
// answers from m_Textures when it can, otherwise has ReadPngPicture decode the file and uploads
// the pixels. Both outcomes are stored, a failure as 0, so a later request for the same name
// touches neither disk nor log. The GL calls need a current context, and Release empties the map.
bool ReadPngPicture(const std::filesystem::path& file, RgbaPicture& out, std::string& error)
{
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the size below uses 4
    // and not `channels`.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels)
    {
        const char* reason = stbi_failure_reason();
        error = file.string() + ": not a readable PNG picture (" + (reason ? reason : "unknown reason") + ")";
        return false;
    }
    out.width = width;
    out.height = height;
    // The casts make the product a size_t, so a large picture does not overflow int; 2 by 3 pixels
    // give 24 bytes.
    out.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

GLuint UiPictures::Texture(GlesApi& gl, const std::string& sprite)
{
    // Nothing is stored here, so a name asked for before the folder is set is looked up properly
    // afterwards.
    if (sprite.empty() || m_Folder.empty())
        return 0;
    if (auto found = m_Textures.find(sprite); found != m_Textures.end())
        return found->second;
    // This inserts 0 at once, and the early returns below leave it there as the record of a
    // failure. Map references stay valid, so genTextures can write straight into the entry.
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
    // A first load leaves this texture bound to unit 0, while a cached answer binds nothing, so
    // callers must do their own binding.
    gl.activeTexture(GL_TEXTURE0);
    gl.bindTexture(GL_TEXTURE_2D, texture);
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  picture.rgba.data());
    gl.generateMipmap(GL_TEXTURE_2D);
    // This filter samples the smaller levels, so the texture is incomplete without the
    // generateMipmap call above.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Clearing the map also forgets the failed names, so they are tried again after a release. The
// function pointer is tested because it may not have been loaded.
void UiPictures::Release(GlesApi& gl)
{
    for (auto& [name, texture] : m_Textures)
        if (texture && gl.deleteTextures)
            gl.deleteTextures(1, &texture);
    m_Textures.clear();
}
} // namespace platform
