// Feeds bytes to the LX3 reader.

#include "ReaderFuzz.h"
#include "recorder/Lx3Interface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzReader(TLx3Interface::Instance(), data, size);
}
