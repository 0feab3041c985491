// Feeds bytes to the LX2 reader.

#include "ReaderFuzz.h"
#include "recorder/Lx2Interface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzReader(TLx2Interface::Instance(), data, size);
}
