// The one place the stb libraries' code is compiled (their headers come from Debian's libstb-dev), so the
// drawer needs no prebuilt stb library and builds the same for the browser.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stb_image_write.h>
#include <stb_image.h>
