// PngFile: PNG encoding through stb_image_write.
#include "platform/gles/PngFile.h"

#include <stb_image_write.h>

namespace platform
{
bool WritePng(const std::filesystem::path& path, const PixelImage& image, std::string& error)
{
    // The encoder sees only a bare pointer, so a buffer shorter than the size implies would be
    // read past its end: 2 by 3 pixels need exactly 24 bytes.
    if (image.IsEmpty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    {
        error = "no picture to write";
        return false;
    }
    // Rows lie top first without padding, so the stride is width * 4; stb returns 0 on failure.
    if (stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
} // namespace platform
