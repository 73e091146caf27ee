// The one place stb_vorbis's code is compiled (its header comes from Debian's libstb-dev), so the decoder
// builds the same for the browser.
#include <stb_vorbis.h>
