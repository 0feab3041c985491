// Feeds bytes to the NUA-1 reader, with and without a block number.

#include "ReaderFuzz.h"
#include "recorder/Nua1Interface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetNua1InputQuery([](const std::string&, const std::string&, std::string& value) {
        value = "2";
        return true;
    });
    FuzzReader(TNua1Interface::Instance(), data, size);
    return FuzzReader(TNua1Interface::Instance(), data, size, "1");
}
