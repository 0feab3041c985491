// Feeds bytes to the SLOW_RAW data parser behind a small CFG.

#include "DatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parser fills no status channel: a few hundred of them try that as well as thousands;
    // the writers have harnesses of their own.
    return FuzzDataFile("SLOW_RAW", data, size, {.maxStatus = 204, .save = false});
}
