// Feeds bytes to the SLOW_RAW data parser behind a small CFG.

#include "DatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDataFile("SLOW_RAW", data, size);
}
