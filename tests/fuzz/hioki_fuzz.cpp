// Feeds bytes to the Hioki text export reader.

#include "ReaderFuzz.h"
#include "recorder/HiokiInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzReader(THiokiInterface::Instance(), data, size);
}
