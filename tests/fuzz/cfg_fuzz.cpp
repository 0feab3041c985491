// Feeds bytes to the CFG reader; a CFG that reads is written and must read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeCfg.h"
#include "recorder/ComtradeInterface.h"
#include "recorder/RecorderError.h"
#include "startup/CoreStartUp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static runs StartUpCore once per process, on the first input only.
    static const bool started = (StartUpCore(), true);
    (void)started;
    platform::MemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    // CanRead's answer is ignored. It only runs the check on the same bytes before the load.
    TComtradeInterface::Instance().CanRead(stream, nullptr);

    TComtrade recording;
    try {
        ReadCfgFromList(recording, stream, nullptr);
    } catch (const ERecorderError&) {
        return 0;
    }
    std::vector<TAnalogDescr*> analogs;
    std::vector<TCyfrDescr*> digitals;
    recording.GetChannels(false, analogs, digitals);
    platform::MemoryStream written;
    // The write takes the channel lists from GetChannels and the recording's own data file format.
    WriteCfgToStream(recording, written, digitals, analogs, -1, -1, recording.DataFileFormat());
    TComtrade back;
    try {
        ReadCfgFromList(back, written, nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "written CFG does not read back: %s\n%s\n", e.what(),
                     written.Data().c_str());
        std::abort();
    }
    return 0;
}
