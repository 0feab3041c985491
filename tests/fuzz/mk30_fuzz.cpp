// Feeds bytes to the MK30 and MK-30EV reader.

#include "ReaderFuzz.h"
#include "recorder/MK30Interface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzReader(TMK30Interface::Instance(), data, size);
}
