// Feeds bytes to the MKK_RAW data parser behind a small CFG.

#include "DatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parser maps at most 12 modules of 15 inputs, so a few hundred status channels try
    // every unmapped case; the writers have harnesses of their own.
    return FuzzDataFile("MKK_RAW", data, size, {.maxStatus = 204, .save = false});
}
