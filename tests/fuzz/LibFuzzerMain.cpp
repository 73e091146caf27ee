// libFuzzer's entry for one target, chosen when the target is built (FUSEBOLT_FUZZ_ENTRY).
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fusebolt_fuzz::FUSEBOLT_FUZZ_ENTRY(data, size);
}
