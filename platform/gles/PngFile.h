// PngFile: writes a PixelImage as a PNG file (screenshots for players, documentation and checks).
#pragma once

#include "platform/gles/PixelImage.h"

#include <filesystem>
#include <string>

namespace platform
{
// False with the reason in `error` when the picture is empty or the file cannot be written.
bool WritePng(const std::filesystem::path& path, const PixelImage& image, std::string& error);
} // namespace platform
