// The one place the stb libraries' code is compiled (their headers come from Debian's libstb-dev), so the
// drawer needs no prebuilt stb library and builds the same for the browser.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// NOTE: stb_image grows its inflate buffer as far as the compressed data goes, whatever the header says, so
// a tiny picture can ask for gigabytes. Its blocks come from here, which refuses any past the UI's budget.
#define STBI_MALLOC(size) PictureBlock(size)
#define STBI_REALLOC(block, size) PictureBlockResize(block, size)
#define STBI_FREE(block) std::free(block)

#include "platform/gles/UiPictures.h"

#include <cstdlib>

namespace
{
void* PictureBlock(std::size_t size)
{
    return size <= platform::kMaxPictureDecodeBlock ? std::malloc(size) : nullptr;
}

void* PictureBlockResize(void* block, std::size_t size)
{
    return size <= platform::kMaxPictureDecodeBlock ? std::realloc(block, size) : nullptr;
}
} // namespace

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
